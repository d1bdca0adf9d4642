#pragma once

// Detour state behind NavMesh; only the navigation .cpp files include this.

#include <cstdint>
#include <map>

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

    void clear();
    bool buildMesh();
    bool place(AgentRec& rec);
    bool requestTarget(AgentRec& rec, Vec3 target);
    float remaining(const AgentRec& rec) const;
    void tick(float dt);
};

} // namespace eng
