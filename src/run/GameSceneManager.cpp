#include "run/GameSceneManager.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>
#include <string>

#include "platform/core/MathUtil.h"
#include "platform/data/Resources.h"
#include "platform/nav/NavMesh.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/ClassState.h"
#include "platform/scene/World.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "progress/AudioManager.h"
#include "progress/GameManager.h"
#include "progress/GameMaster.h"
#include "progress/StoredKeys.h"
#include "run/BandLook.h"
#include "run/BlockController.h"
#include "run/CameraShake.h"
#include "run/MenuUSS.h"
#include "run/PlayerController.h"
#include "run/RunTuning.h"
#include "run/SpikeController.h"

bool GameSceneManager::gameStarted = false;
int GameSceneManager::keyCount = 0;

static eng::ClassState resetDirector([] {
    GameSceneManager::gameStarted = false;
    GameSceneManager::keyCount = 0;
});

namespace {

void setText(const eng::Handle<eng::Text>& t, const std::string& s) {
    if (eng::Text* text = t.get())
        text->text = s;
}

void enableText(const eng::Handle<eng::Text>& t, bool on) {
    if (eng::Text* text = t.get())
        text->setEnabled(on);
}

void showObject(const eng::Handle<eng::GameObject>& o, bool on) {
    if (eng::GameObject* go = o.get())
        go->setActive(on);
}

template <class C> void showObjectOf(const eng::Handle<C>& c, bool on) {
    if (C* comp = c.get())
        comp->gameObject().setActive(on);
}

// Beyond this distance from the ball, nothing of a walker is in view.
constexpr float kWalkersReach = 40;

std::string Number(float v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

} // namespace

// ---- director and main loop ----

void GameSceneManager::awake() {
    if (eng::GameObject* bar = world().findWithTag("Slider"))
        slider = bar->getComponent<eng::Slider>();
}

void GameSceneManager::start() {
    enableText(bonusScoreText, false);
    if (eng::GameObject* anchor = spawnLocation.get())
        anchor->transform().setPosition({WinFloat, 0, 0});
    if (MenuUSS* m = menu.get()) {
        showObject(m->pauseMenuUI, false);
        showObject(m->ADButton, false);
    }
    world().time().setTimeScale(1);
    // The run plays around the ball: walkers far behind it (the yard by the start) stand still.
    if (eng::NavMesh* nav = world().find<eng::NavMesh>()) {
        nav->settings.activityTag = "Player";
        nav->settings.activityRadius = kWalkersReach;
    }

    eng::KeyValueStore* store = world().find<eng::KeyValueStore>();
    setText(highScore, std::to_string(store ? store->getInt(StoredKeys::HighScore, 0) : 0));
    currentLevel = store ? store->getInt(levelKey, StoredKeys::kFirstLevel) : StoredKeys::kFirstLevel;
    // The stored level can hold any int (the prefs tool, an old file): the label stops at the top.
    nextLevel = currentLevel < std::numeric_limits<int>::max() ? currentLevel + 1 : currentLevel;
    // One course per seed and level: a run can be replayed with its seed, at any frame rate.
    courseRandom_.seed(world().options().seed * 0x9E3779B97F4A7C15ull + static_cast<uint64_t>(currentLevel) + 1);

    blocks.clear();
    blocks.reserve(20);

    // A world of its own names all six folders; anything else plays the first world's.
    auto folder = [this](size_t band) -> std::string_view {
        return poolFolders.size() == RunTuning::courseFolders.size() ? std::string_view(poolFolders[band])
                                                                    : RunTuning::courseFolders[band];
    };
    VeryEasyscenarioBlockPrefabs = eng::loadFolder(world(), folder(0));
    EasyscenarioBlockPrefabs = eng::loadFolder(world(), folder(1));
    NormalscenarioBlockPrefabs = eng::loadFolder(world(), folder(2));
    HardscenarioBlockPrefabs = eng::loadFolder(world(), folder(3));
    VeryHardscenarioBlockPrefabs = eng::loadFolder(world(), folder(4));
    hazardBlockPrefabs = eng::loadFolder(world(), folder(5));

    if (eng::GameObject* ball = world().findWithTag("Player"))
        player = ball->getComponent<PlayerController>();

    gameStarted = false;
}

void GameSceneManager::StartGame() {
    gameStarted = true;
    coinsAtStart_ = GameManager::CoinCount();
}

void GameSceneManager::update() {
    PlayerController* ball = player.get();
    if (eng::Text* coins = coinsText.get()) {
        const eng::KeyValueStore* store = world().find<eng::KeyValueStore>();
        const std::uint64_t changes = store ? store->changes() : 0;
        if (!coinsShown || changes != coinsShownAt) {
            coins->text = std::to_string(GameManager::CoinCount());
            coinsShownAt = changes;
            coinsShown = true;
        }
    }
    // The number alone reads as coins; its caption comes and goes with it.
    if (eng::Text* caption = highScoreCaption.get()) {
        const eng::Text* best = highScore.get();
        caption->setEnabled(best && best->enabled() && best->gameObject().activeInHierarchy());
    }
    if (!gameStarted) {
        if (eng::Camera* cam = mainCamera.get())
            cam->transform().setPosition({OffSetX, OffSetY, OffSetZ});
        if (ball)
            ball->setEnabled(false);
        enableText(currentLevelText, false);
        enableText(NextLevelText, false);
        enableText(scoreText, false);
        showObjectOf(slider, false);
        enableText(gameOverText, true);
        setText(gameOverText, "BLITZORB");
        ShowEndScreen(false);
        return;
    }

    if (ball)
        ball->setEnabled(true);
    MenuUSS* m = menu.get();
    bool paused = m && m->GameIsPaused;
    if (gameOver && !paused) {
        enableText(currentLevelText, false);
        enableText(NextLevelText, false);
        enableText(scoreText, false);
        showObjectOf(slider, false);
    } else {
        showObject(Skins, false);
        showObject(highScoreImage, false);
        showObjectOf(gameOverText, false);
        enableText(currentLevelText, true);
        enableText(NextLevelText, true);
        enableText(scoreText, true);
        showObjectOf(slider, true);
    }
    showObjectOf(gameOverText, gameOver);
    AllFunctions();
    ShowEndScreen(m && m->GameIsPaused);
}

void GameSceneManager::ShowEndScreen(bool paused) {
    const bool lost = gameStarted && gameOver && !levelCleared_;
    const bool cleared = gameStarted && levelCleared_;
    const bool titled = lost || (gameStarted && paused);
    if (eng::Text* title = gameOverTitle.get()) {
        title->gameObject().setActive(titled);
        title->text = lost ? "GAME OVER" : "PAUSED";
    }
    // The chain's label sits where the title and the clear's message go: over them it only blurs
    // the words.
    if (eng::Text* bonus = bonusScoreText.get())
        bonus->gameObject().setActive(!titled && !cleared);
    if (eng::Text* details = gameOverDetails.get()) {
        details->gameObject().setActive(lost || cleared);
        // Over a clear the line goes under the message, which takes two lines there.
        if (eng::RectTransform* rect = details->getComponent<eng::RectTransform>()) {
            if (!detailsPlaced_) {
                detailsY_ = rect->anchoredPosition.y;
                detailsPlaced_ = true;
            }
            rect->anchoredPosition.y = cleared ? detailsY_ + kClearDetailsDrop : detailsY_;
        }
        if (cleared)
            details->text = "COINS +" + std::to_string(std::max(0, GameManager::CoinCount() - coinsAtStart_));
        if (lost) {
            eng::KeyValueStore* store = world().find<eng::KeyValueStore>();
            std::string line = newBest_ ? "NEW BEST"
                                        : "BEST " + std::to_string(store ? store->getInt(StoredKeys::HighScore, 0) : 0);
            line += "   COINS " + std::to_string(std::max(0, GameManager::CoinCount() - coinsAtStart_));
            if (!endCause_.empty())
                line += "   " + endCause_;
            details->text = line;
        }
    }
}

void GameSceneManager::AllFunctions() {
    CameraFunction();
    PlayerFunction();
    GameDifficultyFunction();
    SpawnCoins();
    PercentageCal();
}

// ---- level table and course streaming ----

float GameSceneManager::PlayerX() const {
    PlayerController* ball = player.get();
    return ball ? ball->transform().position().x : 0.0f;
}

void GameSceneManager::GameDifficultyFunction() {
    PlayerController* ball = player.get();
    auto setSpeeds = [ball](float s) {
        if (ball)
            ball->minSpeed = ball->currentSpeed = ball->maxSpeed = s;
    };

    if (currentLevel <= 0) {
        setText(currentLevelText, "OO");
        if (ball) {
            ball->minSpeed = 20;
            ball->currentSpeed = 20;
            ball->accelerationTime = 1;
            ball->maxSpeed = 20;
        }
        if (eng::GameObject* anchor = spawnLocation.get())
            anchor->transform().setPosition({-100, -100, 0});
        veryEasyDistance = 0;
        easyDistance = 256;
        normalDistance = 1536;
        hardDistance = 2048;
        eBlocksFunction();
        return;
    }

    setText(currentLevelText, std::to_string(currentLevel));
    setText(NextLevelText, std::to_string(nextLevel));
    // The anchor follows the finish distance one frame late: it takes last frame's WinFloat.
    if (eng::GameObject* anchor = spawnLocation.get())
        anchor->transform().setPosition({WinFloat, 0, 0});

    const int L = currentLevel;
    if (L >= 1 && L <= 5) {
        veryEasyDistance = 0;
        easyDistance = static_cast<float>(32 * L);
        WinFloat = winVariation + static_cast<float>(32 * L);
    } else if (L >= 6 && L <= 10) {
        setSpeeds(12);
        veryEasyDistance = 0;
        easyDistance = static_cast<float>(32 * L);
        normalDistance = static_cast<float>(64 * L);
        WinFloat = winVariation + static_cast<float>(64 * L);
    } else if (L >= 11 && L <= 20) {
        setSpeeds(12);
        veryEasyDistance = 0;
        easyDistance = 192;
        normalDistance = 768;
        WinFloat = winVariation + 768;
    } else if (L >= 21 && L <= 30) {
        setSpeeds(12);
        veryEasyDistance = 0;
        easyDistance = 128;
        normalDistance = 512;
        hardDistance = 768;
        WinFloat = winVariation + 768;
    } else if (L >= 31 && L <= 40) {
        setSpeeds(12);
        veryEasyDistance = 0;
        easyDistance = 128;
        normalDistance = 512;
        hardDistance = 960;
        WinFloat = winVariation + 960;
    } else if (L >= 41 && L <= 49) {
        setSpeeds(12);
        veryEasyDistance = 0;
        easyDistance = 64;
        normalDistance = 640;
        hardDistance = 1344;
        WinFloat = winVariation + 1344;
    } else {
        setSpeeds(12);
        veryEasyDistance = 0;
        easyDistance = 64;
        normalDistance = 256;
        hardDistance = 1152;
        veryHardDistance = 1536;
        WinFloat = winVariation + 1536;
    }
    LBlocksFunction();
}

// Band limits are inclusive on both sides: at a limit both neighbouring bands run, and the first
// one has already covered the look-ahead. The very-easy, easy and normal bands are the same on the
// levelled and the endless course.
void GameSceneManager::FillLowerBands() {
    if (std::floor(PlayerX()) <= veryEasyDistance)
        FillBand(VeryEasyscenarioBlockPrefabs, "very easy scenario");
    float fx = std::floor(PlayerX());
    if (fx >= veryEasyDistance && fx <= easyDistance)
        FillBand(EasyscenarioBlockPrefabs, "easy scenario");
    fx = std::floor(PlayerX());
    if (fx >= easyDistance && fx <= normalDistance)
        FillBand(NormalscenarioBlockPrefabs, "normal scenario");
}

void GameSceneManager::LBlocksFunction() {
    FillLowerBands();
    float fx = std::floor(PlayerX());
    if (fx >= normalDistance && fx <= hardDistance)
        FillBand(HardscenarioBlockPrefabs, "hard scenario");
    fx = std::floor(PlayerX());
    if (fx >= hardDistance && fx <= veryHardDistance)
        FillBand(VeryHardscenarioBlockPrefabs, "very hard scenario");
    fx = std::floor(PlayerX());
    if (fx >= veryHardDistance) {
        while (pointerScenarioBlocks < PlayerX() + FARTHEST_BLOCK_DISTANCE) {
            const eng::TemplateRef* piece = DrawPiece(winPieces, "\"win scenario\"", pointerScenarioBlocks);
            if (!piece)
                break;
            world().log().line("win scenario");
            LayPiece(*piece, pointerScenarioBlocks, true);
            // The clearing test runs once per win piece laid, so each such piece starts its own
            // level-win routine.
            float now = std::floor(PlayerX());
            PlayerController* ball = player.get();
            if (now >= veryHardDistance && now >= WinFloat && ball && ball->inWinBlock)
                startRoutine(GameWin());
        }
    }
    DestroyLBlocks();
}

void GameSceneManager::eBlocksFunction() {
    FillLowerBands();
    // The endless course: the hard band has no upper limit.
    if (std::floor(PlayerX()) >= normalDistance)
        FillBand(HardscenarioBlockPrefabs, "hard scenario");
    RemovalPass();
}

void GameSceneManager::SpawnCoins() {
    while (pointerHazardBlocks < PlayerX() + FARTHEST_BLOCK_DISTANCE) {
        const eng::TemplateRef* piece = DrawPiece(hazardBlockPrefabs, "the hazard row", pointerHazardBlocks);
        if (!piece)
            return;
        LayPiece(*piece, pointerHazardBlocks, false);
    }
}

void GameSceneManager::DestroyLBlocks() { RemovalPass(); }

void GameSceneManager::TestMode() {
    setText(currentLevelText, "OO");
    if (std::floor(PlayerX()) >= veryEasyDistance)
        FillBand(TestBlockPrefabs, "hard scenario");
    RemovalPass();
}

void GameSceneManager::DestroyBlocks() {
    std::vector<eng::GameObject*> spikes = CollectSpikes();
    std::string names;
    for (eng::GameObject* s : spikes)
        names += (names.empty() ? "" : ", ") + s->name();
    world().log().line("[" + names + "]");
    for (eng::GameObject* s : spikes)
        world().destroy(s);
}

std::vector<eng::GameObject*> GameSceneManager::CollectSpikes() const {
    std::vector<eng::GameObject*> out;
    for (SpikeController* s : world().objectsOfType<SpikeController>())
        out.push_back(&s->gameObject());
    return out;
}

// A revive puts the ball back at the last checkpoint, so the course from there on stays until the
// ball reaches a newer one: a ball that jumps over the checkpoints of a few pieces in a row would
// otherwise come back where the course has gone and fall again at every revive. Past a reach of
// several look-aheads (content whose pieces hold no checkpoint) the course goes as usual, so the
// laid course stays bounded.
float GameSceneManager::RemovalLimit() const {
    const float ball = PlayerX();
    float limit = ball - FARTHEST_BLOCK_DISTANCE;
    const GameMaster* gm = GameMaster::Find(world());
    if (!gm)
        return limit;
    const float checkpoint = gm->lastCheckpointPos3D.x;
    float keepFrom = checkpoint;
    for (const auto& h : blocks)
        if (const BlockController* b = h.get()) {
            const float x = b->transform().position().x;
            if (x <= checkpoint && checkpoint < x + b->size)
                keepFrom = std::min(keepFrom, x);
        }
    if (ball - keepFrom <= kCheckpointReach * FARTHEST_BLOCK_DISTANCE)
        limit = std::min(limit, keepFrom);
    return limit;
}

// Every frame: in place, allocating nothing. Pieces and spikes laid in this frame lie ahead of the
// look-ahead's start, never behind the limit.
void GameSceneManager::RemovalPass() {
    const float limit = RemovalLimit();
    std::erase_if(blocks, [&](const eng::Handle<BlockController>& h) {
        BlockController* b = h.get();
        if (!b)
            return true; // destroyed by other means: nothing left to remove
        // Strictly behind: a piece exactly FARTHEST_BLOCK_DISTANCE behind the ball stays.
        if (!(b->transform().position().x < limit))
            return false;
        world().destroy(&b->gameObject());
        return true;
    });
    for (SpikeController* s : world().objectsOfType<SpikeController>())
        if (s->transform().position().x < limit)
            world().destroy(&s->gameObject());
}

bool GameSceneManager::FillBand(const std::vector<eng::TemplateRef>& pool, const char* logText) {
    while (pointerScenarioBlocks < PlayerX() + FARTHEST_BLOCK_DISTANCE) {
        const eng::TemplateRef* piece = DrawPiece(pool, (std::string("\"") + logText + "\"").c_str(), pointerScenarioBlocks);
        if (!piece)
            return false;
        world().log().line(logText);
        LayPiece(*piece, pointerScenarioBlocks, false);
    }
    return true;
}

void GameSceneManager::LayPiece(const eng::TemplateRef& piece, float& pointer, bool atSpawnLocation) {
    const eng::GameObject& original = *piece.root.get();
    eng::GameObject* anchor = spawnLocation.get();
    eng::GameObject& go = atSpawnLocation && anchor
                              ? world().instantiate(original, anchor->transform().position(), anchor->transform().rotation())
                              : world().instantiate(original);
    if (eng::GameObject* container = blockContainer.get())
        go.transform().setParent(&container->transform(), true);
    go.transform().setLocalPosition({pointer, 0, 0});
    if (&pointer == &pointerScenarioBlocks)
        if (BandLook* look = bandLook.get())
            look->tintPiece(go);
    BlockController* block = go.getComponent<BlockController>();
    pointer += block->size;
    blocks.emplace_back(block);
}

// A pool that cannot move its row's pointer forward (no piece, or a piece without a positive size)
// would make the fill loop for ever; the row stops for this frame instead, and says so once.
const eng::TemplateRef* GameSceneManager::DrawPiece(const std::vector<eng::TemplateRef>& pool, const char* row,
                                                    float pointer) {
    if (pool.empty()) {
        ReportFillFault(std::string("course pool of ") + row + " is empty", pointer);
        return nullptr;
    }
    const eng::TemplateRef& piece = pool[courseRandom_.range(0, static_cast<int>(pool.size()))];
    const eng::GameObject* root = piece.root.get();
    const BlockController* block = root ? root->getComponent<BlockController>() : nullptr;
    std::string fault;
    if (!root)
        fault = "did not load";
    else if (!block)
        fault = "has no BlockController";
    else if (!(block->size > 0))
        fault = "has size " + Number(block->size) + ", not positive";
    if (!fault.empty()) {
        ReportFillFault("course piece \"" + piece.path + "\" of " + row + " " + fault, pointer);
        return nullptr;
    }
    return &piece;
}

// Once per fault for the director's life: the fill retries every frame and must not flood the log.
void GameSceneManager::ReportFillFault(const std::string& fault, float pointer) {
    if (reportedFaults_.insert(fault).second)
        world().log().line(fault + "; the row stops at x = " + Number(pointer));
}

// ---- camera ----

void GameSceneManager::CameraFunction() {
    eng::Camera* cam = mainCamera.get();
    PlayerController* ball = player.get();
    if (!cam || !ball)
        return;
    const float d = world().time().deltaTime();
    eng::Vec3 c = cam->transform().position();
    eng::Vec3 p = ball->transform().position();
    cam->transform().setPosition({eng::math::lerp(c.x + xCamOffset, p.x + xPlayerCamOffset, d * xSpeed),
                                  eng::math::lerp(c.y + yCamOffset, p.y + yPlayerCamOffset, d * ySpeed),
                                  eng::math::lerp(c.z + zCamOffset, p.z + zPlayerCamOffset, d * zSpeed)});
}

void GameSceneManager::CameraMove() {
    eng::Camera* cam = mainCamera.get();
    PlayerController* ball = player.get();
    if (!cam || !ball)
        return;
    const float d = world().time().deltaTime();
    eng::Transform& ct = cam->transform();
    eng::Vec3 p = ball->transform().position();
    if (p.y < -12 || p.y > 15)
        OnGameOver();
    if (p.x < ct.position().x + DeathOffset)
        OnGameOver();
    if (p.x > ct.position().x + SpeedOffset)
        ct.translate({CamSpeed * d * CamSpeedMultiplier, 0, 0});
    else
        ct.translate({CamSpeed * d, 0, 0});
    eng::Vec3 c = ct.position();
    p = ball->transform().position();
    eng::Vec3 self = transform().position();
    ct.setPosition({eng::math::clamp(self.x, c.x, p.x), eng::math::lerp(c.y + yCamOffset, p.y + yPlayerCamOffset, d * CamSpeed),
                    eng::math::lerp(c.z + zCamOffset, p.z + zPlayerCamOffset, d * CamSpeed)});
}

void GameSceneManager::CameraLerp() {
    eng::Camera* cam = mainCamera.get();
    PlayerController* ball = player.get();
    if (!cam || !ball)
        return;
    eng::Vec3 p = ball->transform().position();
    if (p.y < -12 || p.y > 30)
        OnGameOver();
    const float d = world().time().deltaTime();
    eng::Vec3 c = cam->transform().position();
    p = ball->transform().position();
    cam->transform().setPosition({eng::math::lerp(c.x + xCamOffset, p.x + xPlayerCamOffset, d * CamSpeed),
                                  eng::math::lerp(c.y + yCamOffset, p.y + yPlayerCamOffset, d * CamSpeed),
                                  eng::math::lerp(c.z + zCamOffset, p.z + zPlayerCamOffset, d * CamSpeed)});
}

void GameSceneManager::CameraBounds() {
    eng::Camera* cam = mainCamera.get();
    PlayerController* ball = player.get();
    if (!cam || !ball)
        return;
    eng::Vec3 c = cam->transform().position();
    eng::Vec3 p = ball->transform().position();
    eng::Vec3 self = transform().position();
    cam->transform().setPosition(
        {eng::math::clamp(self.x, c.x, c.x), eng::math::clamp(self.y, c.y, c.y), eng::math::clamp(self.z, c.z, p.z)});
}

// ---- score, progress, game over ----

void GameSceneManager::PlayerFunction() {
    PlayerController* ball = player.get();
    if (!ball)
        return;
    if (!subscribedToSpike_) {
        subscribedToSpike_ = true;
        eng::Handle<GameSceneManager> self(this);
        ball->OnHitSpike.push_back([self] {
            if (GameSceneManager* director = self.get()) {
                if (!director->gameOver)
                    director->endCause_ = "SPIKE";
                director->OnGameOver();
            }
        });
    }
    eng::Vec3 p = ball->transform().position();
    score = static_cast<int>(scoreMultiplier) + static_cast<int>(std::floor(p.x));
    setText(scoreText, std::to_string(score));
    if (p.y < OutOfBounds_min || p.y > OutOfBounds_max) {
        if (!gameOver) {
            endCause_ = p.y < OutOfBounds_min ? "FELL" : "FLEW OFF";
            if (!levelCleared_)
                CameraShake::shakeMain(world());
        }
        OnGameOver();
    }
}

void GameSceneManager::PercentageCal() {
    PlayerController* ball = player.get();
    eng::GameObject* goal = finalGoal.get();
    if (!ball || !goal)
        return;
    const float p = ball->transform().position().x;
    const float g = goal->transform().position().x;
    finalGoal_dist = p + (g - p) * 0.1f;
    // A finish marker at x = 0 gives no share to show.
    if (g == 0)
        return;
    if (eng::Slider* bar = slider.get())
        bar->setValue(finalGoal_dist / g);
}

void GameSceneManager::OnGameOver() {
    // A ball lost after the level is cleared must not stop time: the win's reload (and the stored
    // next level) would never come.
    if (levelCleared_)
        return;
    gameOver = true;
    enableText(scoreText, false);
    enableText(currentLevelText, false);
    showObject(Skins, false);
    showObject(highScoreImage, true);
    showObjectOf(slider, false);
    enableText(highScore, true);
    // A revive turned the text off; every game over shows the score.
    enableText(gameOverText, true);
    showObjectOf(gameOverText, true);
    // The run's bonus chain ends with it; its label must not stay over the game-over screen.
    enableText(bonusScoreText, false);
    if (MenuUSS* m = menu.get()) {
        showObject(m->pauseMenuUI, true);
        showObject(m->ADButton, true);
        showObject(m->ResumeButton, false);
    }
    setText(gameOverText, std::to_string(score));
    world().time().setTimeScale(0);
    // Called every frame while the ball stays out of bounds: the first call's verdict stands.
    if (StoreHighScore())
        newBest_ = true;
}

bool GameSceneManager::StoreHighScore() {
    eng::KeyValueStore* store = world().find<eng::KeyValueStore>();
    if (!store)
        return false;
    if (score > store->getInt(StoredKeys::HighScore, 0)) {
        store->setInt(StoredKeys::HighScore, score);
        setText(highScore, std::to_string(score));
        return true;
    }
    return false;
}

void GameSceneManager::ResetScore() {
    gameOver = false;
    endCause_.clear();
    newBest_ = false;
    enableText(scoreText, true);
    enableText(highScore, false);
    enableText(gameOverText, false);
    if (PlayerController* ball = player.get()) {
        if (eng::Collider* col = ball->playerCollider.get())
            col->setEnabled(true);
        if (eng::Rigidbody* body = ball->rb.get()) {
            body->setKinematic(false);
            // The ball comes back at rest: the speed of the fall that ended the run would carry it
            // straight into the next one.
            body->setVelocity({});
            body->setAngularVelocity({});
        }
        showObject(ball->renderTrail, true);
        showObject(ball->playerBallColor, true);
        showObject(ball->playerBallShadow, true);
    }
}

// The level ranges overlap at their ends and every matching line pays.
void GameSceneManager::coinsBonus() {
    const int L = currentLevel;
    int coins = 0;
    if (L >= 1 && L <= 15)
        coins += 5;
    if (L >= 15 && L <= 35)
        coins += 10;
    if (L >= 35 && L <= 50)
        coins += 15;
    if (L >= 50 && L <= 100)
        coins += 20;
    if (L >= 100)
        coins += 25;
    if (coins > 0)
        GameManager::CoinCount(GameManager::CoinCount() + coins);
}

// ---- level win ----

eng::Routine GameSceneManager::GameWin() {
    if (PlayerController* ball = player.get()) {
        ball->currentSpeed = 0;
        ball->minSpeed = 0;
    }
    OnGameWin();
    co_await eng::WaitForSeconds{5};
    gameStarted = false;
    world().log().line("Load Nxt Level 1");
    eng::KeyValueStore* store = world().find<eng::KeyValueStore>();
    if (currentLevel >= 500) {
        world().log().line("Load Nxt Level 2");
        if (store)
            store->setInt(levelKey, 0);
    } else if (store) {
        store->setInt(levelKey, currentLevel + 1);
    }
    // The next level is another course: the cleared one's checkpoint would start the ball deep in
    // it, past its finish distance, and the level would clear itself without a jump.
    if (GameMaster* gm = GameMaster::Find(world()))
        gm->lastCheckpointPos3D = {};
    const int scene = world().activeSceneIndex();
    world().loadScene(scene);
    MenuUSS* m = menu.get();
    const float maxLevels = m ? m->maxLevels : 0.0f;
    // The last request wins, so this one sends the run to the main menu.
    if (!(maxLevels > static_cast<float>(scene)))
        world().loadScene(0);
}

void GameSceneManager::OnGameWin() {
    showObjectOf(slider, false);
    gameOver = true;
    enableText(scoreText, true);
    enableText(gameOverText, true);
    setText(gameOverText, "LEVEL " + std::to_string(currentLevel) + "! CLEARED");
    // Each further win piece starts the routine again; the clear is heard once.
    if (!levelCleared_) {
        AudioManager::PlayIn(world(), "LevelClear");
        if (eng::ParticleSystem* burst = partSys.get()) {
            if (PlayerController* ball = player.get())
                burst->transform().setPosition(ball->transform().position() + eng::Vec3{clearBurstLead, 0, 0});
            burst->play();
        }
    }
    world().time().setTimeScale(1);
    if (PlayerController* ball = player.get())
        ball->setEnabled(false);
    if (MenuUSS* m = menu.get()) {
        showObject(m->pauseMenuUI, false);
        showObject(m->ADButton, false);
        showObject(m->ResumeButton, false);
    }
    StoreHighScore();
    levelCleared_ = true;
}

void GameSceneManager::reflect(eng::Fields& f) {
    ENG_FIELD(f, FARTHEST_BLOCK_DISTANCE);
    ENG_FIELD(f, score);
    ENG_FIELD(f, gameTimer);
    ENG_FIELD(f, gameOver);
    ENG_FIELD(f, pointerScenarioBlocks);
    ENG_FIELD(f, TestBlockPrefabs);
    ENG_FIELD(f, mainCamera);
    ENG_FIELD(f, scoreText);
    ENG_FIELD(f, highScore);
    ENG_FIELD(f, gameOverText);
    ENG_FIELD(f, player);
    ENG_FIELD(f, blockContainer);
    ENG_FIELD(f, menu);
    ENG_FIELD(f, OutOfBounds_min);
    ENG_FIELD(f, OutOfBounds_max);
    ENG_FIELD(f, finalGoal_dist);
    ENG_FIELD(f, initial_dist);
    ENG_FIELD(f, finalGoal);
    ENG_FIELD(f, slider);
    ENG_FIELD(f, FillSpeed);
    ENG_FIELD(f, xCamOffset);
    ENG_FIELD(f, yCamOffset);
    ENG_FIELD(f, zCamOffset);
    ENG_FIELD(f, xSpeed);
    ENG_FIELD(f, ySpeed);
    ENG_FIELD(f, zSpeed);
    ENG_FIELD(f, xPlayerCamOffset);
    ENG_FIELD(f, yPlayerCamOffset);
    ENG_FIELD(f, zPlayerCamOffset);
    ENG_FIELD(f, Skins);
    ENG_FIELD(f, highScoreImage);
    ENG_FIELD(f, bonusScoreText);
    ENG_FIELD(f, coinsBonusLevelCompletion);
    ENG_FIELD(f, scoreMultiplier);
    ENG_FIELD(f, currentLevel);
    ENG_FIELD(f, nextLevel);
    ENG_FIELD(f, currentLevelText);
    ENG_FIELD(f, NextLevelText);
    ENG_FIELD(f, maxDiff);
    ENG_FIELD(f, framespersecond);
    ENG_FIELD(f, framespersecond_again);
    ENG_FIELD(f, frequency);
    ENG_FIELD(f, nbDecimal);
    ENG_FIELD(f, OffSetX);
    ENG_FIELD(f, OffSetY);
    ENG_FIELD(f, OffSetZ);
    ENG_FIELD(f, Speed);
    ENG_FIELD(f, winPieces);
    ENG_FIELD(f, spawnLocation);
    ENG_FIELD(f, veryEasyDistance);
    ENG_FIELD(f, easyDistance);
    ENG_FIELD(f, normalDistance);
    ENG_FIELD(f, hardDistance);
    ENG_FIELD(f, veryHardDistance);
    ENG_FIELD(f, WinFloat);
    ENG_FIELD(f, winVariation);
    ENG_FIELD(f, speed);
    ENG_FIELD(f, speed2);
    ENG_FIELD(f, yRot);
    ENG_FIELD(f, zRot);
    ENG_FIELD(f, CamSpeed);
    ENG_FIELD(f, DeathOffset);
    ENG_FIELD(f, SpeedOffset);
    ENG_FIELD(f, CamSpeedMultiplier);
    ENG_FIELD(f, gameOverTitle);
    ENG_FIELD(f, gameOverDetails);
    ENG_FIELD(f, coinsText);
    ENG_FIELD(f, highScoreCaption);
    ENG_FIELD(f, bandLook);
    ENG_FIELD(f, levelKey);
    ENG_FIELD(f, poolFolders);
    ENG_FIELD(f, partSys);
    ENG_FIELD(f, clearBurstLead);

    f.op("StartGame", [this] { StartGame(); });
    f.op("AllFunctions", [this] { AllFunctions(); });
    f.op("GameDifficultyFunction", [this] { GameDifficultyFunction(); });
    f.op("eBlocksFunction", [this] { eBlocksFunction(); });
    f.op("SpawnCoins", [this] { SpawnCoins(); });
    f.op("DestroyLBlocks", [this] { DestroyLBlocks(); });
    f.op("TestMode", [this] { TestMode(); });
    f.op("DestroyBlocks", [this] { DestroyBlocks(); });
    f.op("CameraFunction", [this] { CameraFunction(); });
    f.op("CameraMove", [this] { CameraMove(); });
    f.op("CameraLerp", [this] { CameraLerp(); });
    f.op("CameraBounds", [this] { CameraBounds(); });
    f.op("PlayerFunction", [this] { PlayerFunction(); });
    f.op("PercentageCal", [this] { PercentageCal(); });
    f.op("OnGameOver", [this] { OnGameOver(); });
    f.op("ResetScore", [this] { ResetScore(); });
    f.op("coinsBonus", [this] { coinsBonus(); });
    f.op("GameWin", [this] { startRoutine(GameWin()); });
    f.op("OnGameWin", [this] { OnGameWin(); });
}
