#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/Rotation.h"
#include "platform/core/Vec3.h"
#include "platform/physics/Collider.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Fields.h"
#include "platform/scene/Handle.h"
#include "platform/scene/ObjectId.h"
#include "platform/scene/TaggedObject.h"
#include "run/FlightPilot.h"
#include "run/FlipPilot.h"
#include "run/RunOutcome.h"

class GameSceneManager;
class PlayerController;
class SpikeHorizontal;
class SpikeVertical;
namespace eng {
class Transform;
} // namespace eng

/// Plays the ball-run mode as a person would: presses a menu's way into the run and the start
/// control, watches the course ahead of the ball and presses the scene's jump control (Space) when
/// a jump is needed, and after a game over presses revive and then resume. It sees only what is
/// laid out and in view for at least `reactionTime`, and acts through the same controls a player
/// has. Lives on its own object that survives scene loads.
class AutoPlayer final : public eng::Behaviour {
public:
    ENG_COMPONENT(AutoPlayer)
    /// Seconds something must have been in view before the player acts on it.
    float reactionTime = 0.1f;
    /// Real seconds on a screen before its start control is pressed.
    float startDelay = 0.5f;
    /// Runs to play (a clear or a final game over ends one); then nothing more is pressed.
    int runs = 1;
    /// How far ahead the jump planner looks, in seconds of travel.
    float horizon = 2.5f;
    /// Extra room kept around spikes and ground edges, world units.
    float margin = 0.06f;

    /// Seconds a decided jump press on a level waits before it is made (a person's reaction, see
    /// PressNoise); none: pressed at once. While one waits, nothing else is decided.
    std::function<double(int level)> pressDelay;

    /// What became of the runs played so far; the last one is the current run.
    struct Run {
        int level = 0;
        RunOutcome outcome = RunOutcome::Running;
        int score = 0;
        int coins = 0;
        int revives = 0;
        int jumps = 0;
    };
    /// The runs played so far; the current run's coins there are counted when it ends (currentRun()
    /// counts them now).
    const std::vector<Run>& playedRuns() const { return runs_; }
    /// Level, outcome, score and coins of the current (or last) run; a run not yet started reads
    /// as level 0, running.
    Run currentRun() const;
    /// Jump plans made so far: a plan is kept from frame to frame while the course goes as foreseen.
    int plansMade() const { return plansMade_; }

    void update() override;
    void reflect(eng::Fields& f) override;

    // ---- the planner's model of the course, public for its tests ----
    struct Box {
        float x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    };
    /// A box collider turned about z (spikes): the ball is tested against its true shape.
    struct Solid {
        eng::Vec3 centre;
        eng::Rotation inverse;
        eng::Vec3 half;
        float xMin = 0, xMax = 0;
        /// Its bounds in y (none by default): a ball clear of them cannot touch it.
        float yMin = -1e30f, yMax = 1e30f;
    };
    struct Model {
        std::vector<Box> ground;
        std::vector<Solid> spikes;
        std::vector<Box> pads;
        float radius = 0.5f;
        float fall = 36.1f;
        float takeoff = 11.83f;
        float speed = 20;
        float step = 0.02f;
        float lowest = -2;
        float margin = 0.06f;
    };
    struct Ball {
        float x = 0, y = 0, vy = 0;
        bool canJump = true;
        bool onGround = true;
    };
    enum class Fate { Alive, Dead, Landed };
    struct Flight {
        Fate fate = Fate::Alive;
        int steps = 0;
        Ball end;
    };
    /// What one plan keeps between plans, so that a plan allocates nothing once warm: a flat memo
    /// of the landings already judged, the takeoff marks and roll states of the plans in progress,
    /// and the course sorted by step.
    struct Scratch {
        struct Landing {
            int step = 0, height = 0;
            bool survives = false;
        };
        std::vector<Landing> memo;
        std::vector<char> marks;
        /// A roll's state after each of its steps (the pads it has fired with it, up to 64), so a
        /// takeoff's flight starts where the roll was instead of rolling there again.
        struct Rolled {
            Ball ball;
            uint64_t pads = 0;
            bool landed = false;
        };
        std::vector<Rolled> rolled;
        /// The ball's x after each step from the start is the same on every path (the forward
        /// speed is constant): per step, the pieces within its reach there, in model order, so a
        /// step tests a few pieces rather than the whole course. `reachFrom` holds four offsets
        /// into `reach` a step (ground under, spikes, ground sides, pads) and one more at the end.
        std::vector<float> xs;
        std::vector<uint32_t> reachFrom;
        std::vector<uint32_t> reach;
    };
    /// Steps the ball `maxSteps` physics steps ahead, jumping at step `jumpAt` (-1: never). With a
    /// `path`, the state after each step is appended to it.
    static Flight simulate(const Model& m, Ball b, int jumpAt, int maxSteps, bool stopOnLanding,
                           std::vector<Ball>* path = nullptr);
    /// The same, with the buffers of `scratch`.
    static Flight simulate(const Model& m, Ball b, int jumpAt, int maxSteps, bool stopOnLanding,
                           std::vector<Ball>* path, Scratch& scratch);
    /// The step (from now) at which to jump, -1 when no jump is needed within the horizon, or -2
    /// when nothing saves the ball. `earliest` is the first step a press can still reach.
    static int plan(const Model& m, const Ball& b, int horizonSteps, int earliest);
    static int plan(const Model& m, const Ball& b, int horizonSteps, int earliest, Scratch& scratch);
    /// Whether `now` shows the course `planned` was made on: nothing gained, nothing lost but what
    /// the ball has left behind (right of `behind` is ahead), the same ball and physics. Pieces that
    /// start past `ahead` (beyond the plan's reach) do not count either way.
    static bool sameCourse(const Model& planned, const Model& now, float behind, float ahead = 1e30f);

    /// Whether a menu control's call loads the run scene: "Run" by name, or its build index.
    static bool leadsIntoTheRun(const eng::OperationCall& call);
    static constexpr std::string_view kRunScene = "Run";
    static constexpr int kRunBuildIndex = 2;

private:
    void playRun(GameSceneManager& gsm, PlayerController& ball);
    /// Presses the jump control when the course ahead needs it.
    void steer(PlayerController& ball, Run& run);
    bool press(const std::string& operation);
    bool buildModel(PlayerController& ball, Model& m, Ball& b);
    /// The run's score and, with `coins`, the coins it has earned so far.
    void tally(Run& r, const GameSceneManager& gsm, bool coins) const;
    void finishRun(RunOutcome outcome, const GameSceneManager& gsm);
    int storedCoins() const;
    /// The first active object with `tag`, as `World::findWithTag` finds it, kept from frame to
    /// frame: the world is scanned again only when components came or went anywhere (objects made
    /// or destroyed) or the kept one lost its tag, its activity or its life.
    eng::GameObject* tagged(std::string_view tag, eng::Handle<eng::GameObject>& kept, uint64_t& revision);

    /// The sky world's hands: flies instead of jumping where the scene binds the jet pack.
    FlightPilot flight_;
    /// The flip world's: presses the flip, teleports, hop and slam where the scene binds them.
    FlipPilot flip_;
    std::vector<Run> runs_;
    eng::TaggedObject directorObject_{"GM"};
    eng::TaggedObject ballObject_{"Player"};
    /// The director of the current run, and of the last cleared one until the scene reloads.
    eng::ObjectId director_;
    int sceneIndex_ = -2;
    double sceneSince_ = 0;
    bool inRun_ = false;
    int coinsAtStart_ = 0;
    int keyUpIn_ = 0;
    /// Real time a delayed jump press is due; below 0: none waits.
    double pressAt_ = -1;
    void pressJump();
    int settleFrames_ = 0;
    int reviveTries_ = 0;
    double pausedSince_ = -1;
    std::unordered_map<eng::ObjectId, double> firstSeen_;
    /// Where each moving spike was first seen: its sweep is planned around that.
    std::unordered_map<eng::ObjectId, eng::Vec3> sweepOrigin_;
    /// What the model keeps of each box collider from frame to frame, by the collider's id: its
    /// bounds while its shape and its placement stay the same (its transform and each one above
    /// it, by their change counts), and what kind of piece it is while its object's components do.
    struct KeptCollider {
        static constexpr int kChain = 4; ///< deeper objects are not kept
        const eng::Transform* chain[kChain] = {};
        uint64_t changes[kChain] = {};
        int depth = -1; ///< -1: no bounds kept
        eng::Vec3 size, center;
        eng::Bounds bounds;
        uint64_t components = ~uint64_t{0};
        const SpikeHorizontal* slide = nullptr;
        const SpikeVertical* piston = nullptr;
        bool spike = false, breaks = false;
        double seen = -1; ///< its object's entry in firstSeen_, once looked up
    };
    std::unordered_map<eng::ObjectId, KeptCollider> kept_;
    /// The entries of kept_ in the order the last model met the colliders (map nodes stay put).
    std::vector<std::pair<eng::ObjectId, KeptCollider*>> keptOrder_;
    /// `c`'s bounds, from `k` when nothing they come from changed.
    static const eng::Bounds& boundsOf(const eng::BoxCollider& c, KeptCollider& k);

    /// The jump plan in force: made on `model` from the ball's state `path[0]`, it holds until the
    /// course within its reach gains or loses something, the ball leaves `path`, a jump is taken or
    /// the plan's horizon runs short.
    struct Plan {
        bool valid = false;
        int at = -1; ///< as plan(): steps from `path[0]`
        float reach = 1e30f; ///< no piece starting past this x could touch the ball in the plan
        Model model;
        std::vector<Ball> path;
    };
    /// Steps since the plan was made, read off the ball's place on its path; -1 off the path.
    int stepOnPath(const Ball& b) const;
    void replan(const Ball& b, int horizonSteps, int earliest);
    Plan plan_;
    Model seen_; ///< the course as seen this frame
    Scratch scratch_;
    int plansMade_ = 0;
    size_t seenPruneAt_ = 256;
};
