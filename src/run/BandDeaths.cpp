#include "run/BandDeaths.h"

#include "platform/data/Resources.h"
#include "platform/physics/Collider.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "run/BlockController.h"
#include "run/GameSceneManager.h"
#include "run/PlayerController.h"
#include "run/RunTuning.h"

namespace {

constexpr std::array<std::string_view, BandDeaths::kBands> kBandFolders = {
    RunTuning::VeryEasyFolder, RunTuning::EasyFolder, RunTuning::NormalFolder, RunTuning::HardFolder,
    RunTuning::VeryHardFolder};
constexpr std::array<std::string_view, BandDeaths::kBands> kBandNames = {"VeryEasy", "Easy", "Normal", "Hard",
                                                                         "VeryHard"};

} // namespace

std::string_view BandDeaths::bandName(int band) {
    return band >= 0 && band < kBands ? kBandNames[static_cast<size_t>(band)] : std::string_view{};
}

int BandDeaths::bandOf(std::string_view pieceName) const {
    auto it = bandByName_.find(pieceName);
    return it == bandByName_.end() ? -1 : it->second;
}

eng::GameObject* BandDeaths::pieceAt(float x) {
    // The ball is on the same piece for many frames: the course is scanned when it leaves it.
    if (eng::GameObject* kept = piece_.get(); kept && x >= pieceX0_ && x < pieceX1_)
        return kept;
    piece_ = nullptr;
    for (BlockController* block : world().objectsOfType<BlockController>()) {
        eng::GameObject& piece = block->gameObject();
        const float x0 = piece.transform().position().x;
        if (x >= x0 && x < x0 + block->size && bandOf(piece.name()) >= 0) {
            piece_ = &piece;
            pieceX0_ = x0;
            pieceX1_ = x0 + block->size;
            return &piece;
        }
    }
    return nullptr;
}

void BandDeaths::update() {
    eng::World& w = world();
    if (!learnt_) {
        // A name in two pools counts for the easier one.
        for (int band = 0; band < kBands; ++band)
            for (const eng::TemplateRef& t : eng::loadFolder(w, kBandFolders[static_cast<size_t>(band)]))
                if (const eng::GameObject* root = t.root.get())
                    bandByName_.emplace(root->name(), band);
        learnt_ = true;
    }
    if (w.activeSceneIndex() != sceneIndex_ || !director_) {
        sceneIndex_ = w.activeSceneIndex();
        eng::GameObject* gm = w.findWithTag("GM");
        director_ = gm ? gm->getComponent<GameSceneManager>() : nullptr;
        lastPiece_ = {};
        piece_ = nullptr;
        wasDead_ = false;
    }
    GameSceneManager* gsm = director_.get();
    PlayerController* ball = gsm ? gsm->player.get() : nullptr;
    if (!ball || !GameSceneManager::gameStarted)
        return;
    // A death stops the clock on the game-over screen; the clear's wait keeps it running.
    const bool dead = gsm->gameOver && w.time().timeScale() <= 0 && !gsm->levelCleared();
    // A spike takes the ball's collider at once and ends the run a moment later, the ball rolling
    // on meanwhile: the death is where the ball last had its collider.
    const eng::Collider* own = ball->playerCollider.get();
    if (own && own->enabled())
        aliveX_ = ball->transform().position().x;
    eng::GameObject* piece = pieceAt(aliveX_);
    const int band = piece ? bandOf(piece->name()) : -1;
    if (dead && !wasDead_) {
        const float x = aliveX_;
        if (band >= 0) {
            ++bands_[static_cast<size_t>(band)].deaths;
            w.log().line("Death (" + gsm->endCause() + ") on the " + std::string(bandName(band)) + " piece " +
                         piece->name() + ", " + std::to_string(x - piece->transform().position().x) + " into it");
        } else {
            ++elsewhere_;
            w.log().line("Death (" + gsm->endCause() + ") off the bands' pieces at x " + std::to_string(x));
        }
    }
    wasDead_ = dead;
    if (!dead && piece && piece->id() != lastPiece_) {
        lastPiece_ = piece->id();
        ++bands_[static_cast<size_t>(band)].pieces;
    }
}
