#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "platform/core/Random.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Fields.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Handle.h"

namespace eng {
class Camera;
class ParticleSystem;
class Slider;
class Text;
} // namespace eng
class BandLook;
class BlockController;
class MenuUSS;
class PlayerController;

/// Drives one run of the ball-run mode, on the object tagged "GM": start screen, then every frame
/// camera, score, course streaming, hazard row and progress bar; game over and level win.
class GameSceneManager final : public eng::Behaviour {
public:
    ENG_COMPONENT(GameSceneManager)

    /// True while a run is under way; survives scene loads, cleared by each director's first frame.
    static bool gameStarted;
    /// Keys held; only keys and doors use it.
    static int keyCount;

    /// World units along x: look-ahead of the laying, and distance behind of the removal.
    float FARTHEST_BLOCK_DISTANCE = 96;
    int score = 0;
    float gameTimer = 0;
    bool gameOver = false;
    /// x of the next main-row piece.
    float pointerScenarioBlocks = 16;

private:
    float pointerHazardBlocks = 30;
    std::vector<eng::TemplateRef> scenarioBlockPrefabs;
    std::vector<eng::TemplateRef> hazardBlockPrefabs;

public:
    std::vector<eng::TemplateRef> TestBlockPrefabs;

private:
    std::vector<eng::Handle<BlockController>> blocks;
    std::vector<eng::TemplateRef> VeryEasyscenarioBlockPrefabs;
    std::vector<eng::TemplateRef> EasyscenarioBlockPrefabs;
    std::vector<eng::TemplateRef> NormalscenarioBlockPrefabs;
    std::vector<eng::TemplateRef> HardscenarioBlockPrefabs;
    std::vector<eng::TemplateRef> VeryHardscenarioBlockPrefabs;

public:
    eng::Handle<eng::Camera> mainCamera;
    eng::Handle<eng::Text> scoreText;
    eng::Handle<eng::Text> highScore;
    eng::Handle<eng::Text> gameOverText;
    eng::Handle<PlayerController> player;
    /// Parent of every course piece; expected at the world origin without rotation or scale.
    eng::Handle<eng::GameObject> blockContainer;
    eng::Handle<MenuUSS> menu;
    float OutOfBounds_min = -2;
    float OutOfBounds_max = 10;
    float finalGoal_dist = 0;
    float initial_dist = 0;
    eng::Handle<eng::GameObject> finalGoal;
    eng::Handle<eng::Slider> slider;

    /// The level clear's burst, moved to the ball when it plays.
    eng::Handle<eng::ParticleSystem> partSys;
    /// How far ahead of the ball (along x) the burst plays: the ball rolls on after the clear and
    /// passes through it rather than leaving it behind at once.
    float clearBurstLead = 6;
    float FillSpeed = 0.5f;

private:
    float targetProgress = 0;

public:
    float xCamOffset = 0;
    float yCamOffset = 0;
    float zCamOffset = 0;
    float xSpeed = 100;
    float ySpeed = 105;
    float zSpeed = 105;
    float xPlayerCamOffset = 0;
    float yPlayerCamOffset = 0;
    float zPlayerCamOffset = 0;
    eng::Handle<eng::GameObject> Skins;
    eng::Handle<eng::GameObject> highScoreImage;
    eng::Handle<eng::Text> bonusScoreText;
    int coinsBonusLevelCompletion = 10;
    float scoreMultiplier = 0;
    int currentLevel = 0;
    int nextLevel = 1;
    eng::Handle<eng::Text> currentLevelText;
    eng::Handle<eng::Text> NextLevelText;
    int maxDiff = 50;

private:
    float deltaTime = 0;

public:
    eng::Handle<eng::Text> framespersecond;
    eng::Handle<eng::Text> framespersecond_again;

private:
    float accum = 0;
    int frames = 0;

public:
    float frequency = 0.5f;
    int nbDecimal = 1;
    float OffSetX = 0;
    float OffSetY = 0;
    float OffSetZ = 0;
    float Speed = 0;

private:
    std::vector<eng::TemplateRef> pieces;
    std::vector<eng::TemplateRef> veryEasyPieces;
    std::vector<eng::TemplateRef> easyPieces;
    std::vector<eng::TemplateRef> normalPieces;
    std::vector<eng::TemplateRef> hardPieces;
    std::vector<eng::TemplateRef> veryHardPieces;

public:
    std::vector<eng::TemplateRef> winPieces;
    /// The finish anchor, kept at (WinFloat, 0, 0); win pieces take its rotation.
    eng::Handle<eng::GameObject> spawnLocation;
    float veryEasyDistance = 0;
    float easyDistance = 0;
    float normalDistance = 0;
    float hardDistance = 0;
    float veryHardDistance = 0;
    float WinFloat = 0;
    float winVariation = 0;
    float speed = 0;
    float speed2 = 0;
    float yRot = 0;
    float zRot = 0;
    float CamSpeed = 0;
    float DeathOffset = 0;
    float SpeedOffset = 0;
    float CamSpeedMultiplier = 0;
    /// The end screen's heading: "GAME OVER" over a lost run, "PAUSED" over the pause panel.
    eng::Handle<eng::Text> gameOverTitle;
    /// One line under the final score: the best score (or "NEW BEST"), the run's coins and what
    /// ended the run.
    eng::Handle<eng::Text> gameOverDetails;
    /// The coin balance, kept current every frame.
    eng::Handle<eng::Text> coinsText;

private:
    // The store's change count when the balance was last shown; the balance is read again only
    // after some write (a read a frame cost a query and an allocation).
    std::uint64_t coinsShownAt = 0;
    bool coinsShown = false;

public:
    /// The caption over the best score on the HUD ("BEST"), shown whenever the number is.
    eng::Handle<eng::Text> highScoreCaption;
    /// The look of the level's band; tints the course pieces as they are laid.
    eng::Handle<BandLook> bandLook;
    /// The stored key of this world's level: each world of the run keeps its own progress.
    std::string levelKey = "ItsLeveln";
    /// This world's pool folders in band order (very easy to very hard, then the hazard row);
    /// empty: the first world's.
    std::vector<std::string> poolFolders;

    // ---- director and main loop ----
    void awake() override;
    void start() override;
    void StartGame();
    void update() override;
    void AllFunctions();

    // ---- level table and course streaming ----
    void GameDifficultyFunction();
    void eBlocksFunction();
    void SpawnCoins();
    void DestroyLBlocks();
    void TestMode();
    void DestroyBlocks();

    // ---- camera ----
    void CameraFunction();
    void CameraMove();
    void CameraLerp();
    void CameraBounds();

    // ---- score, progress, game over ----
    void PlayerFunction();
    void PercentageCal();
    void OnGameOver();
    void ResetScore();
    void coinsBonus();

    // ---- level win ----
    eng::Routine GameWin();
    void OnGameWin();

    /// The pieces currently laid, both rows, in the order laid (entries may read as none for a
    /// piece destroyed by other means).
    const std::vector<eng::Handle<BlockController>>& laidBlocks() const { return blocks; }
    float hazardPointer() const { return pointerHazardBlocks; }
    /// Whether this run has cleared its level (it waits for the reload).
    bool levelCleared() const { return levelCleared_; }
    /// What ended the run on the game-over screen ("SPIKE", "FELL", "FLEW OFF"); empty otherwise.
    const std::string& endCause() const { return endCause_; }
    /// Lays both rows from `x` on (a course that goes on far along, as after hours of play).
    void layCourseFrom(float x) { pointerScenarioBlocks = pointerHazardBlocks = x; }
    /// How far behind the ball, in look-aheads, the last checkpoint's course is kept at most.
    static constexpr float kCheckpointReach = 8;

    void reflect(eng::Fields& f) override;

private:
    bool levelCleared_ = false; // set by the level win; later deaths do not end the run
    /// Canvas units the end screen's details line moves down over a clear.
    static constexpr float kClearDetailsDrop = -260;
    float detailsY_ = 0;
    bool detailsPlaced_ = false;
    void LBlocksFunction();
    void FillLowerBands();
    /// Lays pieces from `pool` until the look-ahead is covered; false when the pool cannot advance
    /// the row (reported once).
    bool FillBand(const std::vector<eng::TemplateRef>& pool, const char* logText);
    /// Draws a piece that can advance the row, or reports why the row stops and gives nullptr.
    const eng::TemplateRef* DrawPiece(const std::vector<eng::TemplateRef>& pool, const char* row, float pointer);
    /// Lays `piece` at `pointer` (the row's pointer, which it advances by the piece's size).
    void LayPiece(const eng::TemplateRef& piece, float& pointer, bool atSpawnLocation);
    void ReportFillFault(const std::string& fault, float pointer);
    std::vector<eng::GameObject*> CollectSpikes() const;
    void RemovalPass();
    /// x before which laid pieces and spikes are removed.
    float RemovalLimit() const;
    /// True when the score beat the stored best (and is now stored).
    bool StoreHighScore();
    float PlayerX() const;

    /// What ended the run, for the end screen; empty when no cause is known.
    std::string endCause_;
    bool newBest_ = false;
    int coinsAtStart_ = 0;
    void ShowEndScreen(bool paused);
    bool subscribedToSpike_ = false;
    /// Deals the course: its own stream, so hazards drawing from the world's source as they come
    /// and go (in frames that differ with the frame rate) do not change what is laid.
    eng::Random courseRandom_;
    std::set<std::string> reportedFaults_;
};
