#pragma once

// Detour state behind NavMesh; only the navigation .cpp files include this.

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/scene/Handle.h"

class dtNavMesh;
class dtNavMeshQuery;
class dtCrowd;

namespace eng {

struct NavMesh::Impl {
    static constexpr int kMaxAgents = 256;
    struct AgentRec {
        Handle<NavMeshAgent> handle;
        int index = -1; // crowd slot; -1 while off the mesh or before a build
        Vec3 lastPos;
        // The fields last handed to the crowd, so unchanged ones are not handed over each frame.
        float speed = -1, acceleration = -1, radius = -1, height = -1;
        bool avoiding = true;
        bool resting = false; // left out of this frame's crowd update
        bool alone = true;    // no other agent within either one's query range
    };

    Impl(World& w, NavMeshSettings& s) : world(w), settings(s) {}
    ~Impl();

    World& world;
    NavMeshSettings& settings;
    dtNavMesh* nav = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtCrowd* crowd = nullptr;
    bool attempted = false; // a build has run (scene load, or the first use without one)
    std::map<uint64_t, AgentRec> agents; // by component id: the same order in identical worlds
    std::vector<int> resting;            // crowd slots left out of this frame's crowd update
    std::vector<std::pair<float, AgentRec*>> byX; // scratch of findAlone
    Handle<GameObject> activity;         // the object play is around (settings.activityTag)

    void clear();
    bool buildMesh();
    bool place(AgentRec& rec);
    /// Hands the crowd the mesh point nearest target. With `arrived`, an agent standing within its
    /// stopping distance of that point is told it is there (true, *arrived set) instead.
    bool requestTarget(AgentRec& rec, Vec3 target, bool* arrived = nullptr);
    float remaining(const AgentRec& rec) const;
    void updateParams(AgentRec& rec, const NavMeshAgent& a, bool avoid);
    /// Sets every placed agent's `alone` from where the agents stand now.
    void findAlone();
    bool atRest(int index) const;
    /// Where play is, when agents far from it are to stand still.
    std::optional<Vec3> activityCentre();
    void tick(float dt);
};

} // namespace eng
