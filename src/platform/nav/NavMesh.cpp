/*
 * Builds a single-tile Detour mesh from the scene's static colliders and moves a crowd of agents
 * over it each frame. Colliders become triangles, Recast turns those into polygons, and Detour's
 * mesh, query and crowd are then created in that order. An agent record holds a crowd slot, or -1
 * while it has none; place() fills the slot and a rebuild empties them all. A tick first brings
 * slots into line with the transforms, then picks the agents that can sit out, runs the crowd and
 * copies the results back.
 */
#include "platform/nav/NavMesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <vector>

#include <recastnavigation/DetourCommon.h>
#include <recastnavigation/DetourCrowd.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/DetourNavMeshQuery.h>
#include <recastnavigation/Recast.h>

#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshSurface.h"
#include "platform/nav/detail/NavMeshImpl.h"
#include "platform/physics/Collider.h"
#include "platform/scene/World.h"

namespace eng {

namespace {

Vec3 vec(const float* f) { return {f[0], f[1], f[2]}; }

// Beyond this many cells the single-tile build gets slow; coarser cells keep it bounded.
constexpr double kMaxCells = 4.0e6;
// How far around an agent's or a destination's point the mesh is searched for a polygon.
constexpr float kSnapExtents[3] = {2.0f, 4.0f, 2.0f};
// Beyond every neighbour's query range by this factor, an agent sees none and none sees it.
constexpr float kReachMargin = 1.01f;

// One vertex array, three floats a point, shared by two index lists, so walkable and blocking
// triangles can be rasterised with different area marks.
struct Geometry {
    std::vector<float> verts;
    std::vector<int> walkTris;
    std::vector<int> blockTris;

    // Corner i takes its side on x, y and z from bits 0, 1 and 2: corner 5 (binary 101) lies at
    // +x, -y, +z. The face table in addFaces() relies on this numbering.
    void addBox(const Transform& t, Vec3 center, Vec3 half, bool walkable) {
        int base = static_cast<int>(verts.size() / 3);
        for (int i = 0; i < 8; ++i) {
            Vec3 local{center.x + ((i & 1) ? half.x : -half.x), center.y + ((i & 2) ? half.y : -half.y),
                       center.z + ((i & 4) ? half.z : -half.z)};
            Vec3 w = t.transformPoint(local);
            verts.insert(verts.end(), {w.x, w.y, w.z});
        }
        addFaces(base, walkable);
    }
    void addAabb(Vec3 mn, Vec3 mx, bool walkable) {
        int base = static_cast<int>(verts.size() / 3);
        for (int i = 0; i < 8; ++i)
            verts.insert(verts.end(), {(i & 1) ? mx.x : mn.x, (i & 2) ? mx.y : mn.y, (i & 4) ? mx.z : mn.z});
        addFaces(base, walkable);
    }
    // Expects eight vertices from base on, in the corner order of addBox().
    void addFaces(int base, bool walkable) {
        static const int faces[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
        Vec3 c{};
        for (int i = 0; i < 8; ++i)
            c += at(base + i);
        // The mean of the corners lies inside the box, so it tells outward from inward even when a
        // transform mirrors the box.
        c = c / 8;
        auto& out = walkable ? walkTris : blockTris;
        for (auto& f : faces)
            for (int tri = 0; tri < 2; ++tri) {
                // Two triangles fan out from the face's first corner: {0, 2, 6, 4} gives 0-2-6 and
                // 0-6-4.
                int a = base + f[0], b = base + f[tri + 1], d = base + f[tri + 2];
                Vec3 n = Vec3::cross(at(b) - at(a), at(d) - at(a));
                Vec3 mid = (at(a) + at(b) + at(d)) / 3;
                // Recast reads the slope from the winding: normals must face outwards.
                if (Vec3::dot(n, mid - c) < 0)
                    std::swap(b, d);
                out.insert(out.end(), {a, b, d});
            }
    }
    Vec3 at(int i) const {
        size_t k = static_cast<size_t>(i) * 3;
        return {verts[k], verts[k + 1], verts[k + 2]};
    }
};

// Climbs from the collider's own object to the root. An enabled surface on the object itself
// counts as it is; one on an ancestor counts only with includeChildren.
bool underSurface(const Collider& c) {
    for (const Transform* t = &c.transform(); t; t = t->parent())
        for (NavMeshSurface* s : t->gameObject().getComponents<NavMeshSurface>())
            if (s->enabled() && (t == &c.transform() || s->includeChildren))
                return true;
    return false;
}

void addCollider(Geometry& g, const Collider& c, bool walkable) {
    if (auto* box = dynamic_cast<const BoxCollider*>(&c)) {
        g.addBox(c.transform(), box->center(), box->size() * 0.5f, walkable);
        return;
    }
    // Round shapes go in as their bounds; the mesh only needs their footprint.
    Bounds b = c.bounds();
    g.addAabb(b.min(), b.max(), walkable);
}

// The lower bounds keep zero or negative fields away from the crowd. Ranges scale with the radius:
// 0.5 gives a query range of 6, which findAlone() later reads back from the crowd.
dtCrowdAgentParams paramsOf(const NavMeshAgent& a, bool avoid) {
    dtCrowdAgentParams p{};
    p.radius = std::max(a.radius, 0.01f);
    p.height = std::max(a.height, 0.01f);
    p.maxAcceleration = std::max(a.acceleration, 0.0f);
    p.maxSpeed = std::max(a.speed, 0.0f);
    p.collisionQueryRange = p.radius * 12;
    p.pathOptimizationRange = p.radius * 30;
    p.separationWeight = 2;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    // Avoidance and separation are between agents; alone, an agent follows its path, which the
    // corridor already keeps on the mesh.
    if (avoid)
        p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    p.obstacleAvoidanceType = 3;
    return p;
}

} // namespace

NavMesh::Impl::~Impl() { clear(); }

// Frees the crowd and the query before the mesh they point into. Agent records survive, but their
// slots belonged to the old crowd, so each index goes back to -1 until place() runs again.
void NavMesh::Impl::clear() {
    if (crowd)
        dtFreeCrowd(crowd);
    if (query)
        dtFreeNavMeshQuery(query);
    if (nav)
        dtFreeNavMesh(nav);
    crowd = nullptr;
    query = nullptr;
    nav = nullptr;
    for (auto& [k, a] : agents)
        a.index = -1;
}

// Replaces the mesh with one made from the current scene. On failure nav, query and crowd are all
// null. Agents are left without slots; build() places them afterwards.
bool NavMesh::Impl::buildMesh() {
    clear();
    // Set before anything can fail, so a scene with no walkable ground is not rebuilt on each
    // frame or sample.
    attempted = true;
    Geometry g;
    for (GameObject* go : world.sceneObjects()) {
        if (!go->activeInHierarchy())
            continue;
        for (Collider* c : go->getComponents<Collider>()) {
            // Triggers do not obstruct, and a collider on a rigidbody may move, which a mesh built
            // once cannot follow.
            if (!c->enabled() || c->isTrigger() || c->attachedRigidbody())
                continue;
            // A collider under no surface still goes in, as an obstacle.
            addCollider(g, *c, underSurface(*c));
        }
    }
    if (g.walkTris.empty())
        return false;

    rcConfig cfg{};
    cfg.cs = std::max(settings.cellSize, 0.01f);
    cfg.ch = std::max(settings.cellHeight, 0.01f);
    int nverts = static_cast<int>(g.verts.size() / 3);
    rcCalcBounds(g.verts.data(), nverts, cfg.bmin, cfg.bmax);
    // Steps over y: only x and z are widened, by one agent radius on each side.
    for (int i = 0; i < 3; i += 2) {
        cfg.bmin[i] -= settings.agentRadius;
        cfg.bmax[i] += settings.agentRadius;
    }
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    double cells = double(cfg.width) * double(cfg.height);
    if (cells > kMaxCells) {
        // The cell count falls with the square of the cell size, so 16 million cells double the
        // size and leave about 4 million. The grid must then be measured again, as the heightfield
        // is created from its width and height.
        cfg.cs *= static_cast<float>(std::sqrt(cells / kMaxCells));
        rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    }
    cfg.walkableSlopeAngle = settings.maxSlopeDegrees;
    // Voxel counts from here on, worked out after cs may have grown. Height and radius round up
    // and climb rounds down, so rounding errs towards less walkable space: radius 0.5 over cells
    // of 0.1667 is 2.999, which becomes 3.
    cfg.walkableHeight = static_cast<int>(std::ceil(settings.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(settings.maxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(settings.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(12 / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    // Both areas count cells. An isolated patch under 64 cells, about 1.8 square units at the
    // default size, is dropped; a region under 400 is merged into a neighbour where possible.
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = cfg.cs * 6;
    cfg.detailSampleMaxError = cfg.ch;

    rcContext ctx(false);
    // All five are allocated up front and freed together below. Recast's free functions accept
    // null, so a failed allocation needs no path of its own.
    rcHeightfield* solid = rcAllocHeightfield();
    rcCompactHeightfield* chf = rcAllocCompactHeightfield();
    rcContourSet* cset = rcAllocContourSet();
    rcPolyMesh* pmesh = rcAllocPolyMesh();
    rcPolyMeshDetail* dmesh = rcAllocPolyMeshDetail();
    bool ok = solid && chf && cset && pmesh && dmesh &&
              rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch);
    if (ok) {
        int nWalk = static_cast<int>(g.walkTris.size() / 3), nBlock = static_cast<int>(g.blockTris.size() / 3);
        std::vector<unsigned char> walkAreas(static_cast<size_t>(nWalk), 0), blockAreas(static_cast<size_t>(nBlock), 0);
        // Only triangles within the slope limit are marked walkable. blockAreas stays 0, Recast's
        // null area, so blockers fill space without offering ground.
        rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, g.verts.data(), nverts, g.walkTris.data(), nWalk,
                                walkAreas.data());
        // The climb argument lets spans that merge with nearly equal tops keep the walkable mark.
        ok = rcRasterizeTriangles(&ctx, g.verts.data(), nverts, g.walkTris.data(), walkAreas.data(), nWalk, *solid,
                                  cfg.walkableClimb) &&
             (nBlock == 0 || rcRasterizeTriangles(&ctx, g.verts.data(), nverts, g.blockTris.data(), blockAreas.data(),
                                                  nBlock, *solid, cfg.walkableClimb));
    }
    if (ok) {
        // These filters change area marks in the solid field, so they must run before it is
        // compacted: low steps become walkable, then ledges and spots without headroom are ruled
        // out.
        rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
        rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
        rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);
        // Each stage reads the result of the one before, and the chain stops at the first failure.
        // Eroding by the radius lets later queries treat an agent as a point. The last test
        // rejects a build that ran through but left no polygons.
        ok = rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf) &&
             rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf) && rcBuildDistanceField(&ctx, *chf) &&
             rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea) &&
             rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset) &&
             rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh) &&
             rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh) &&
             pmesh->npolys > 0;
    }
    unsigned char* data = nullptr;
    int dataSize = 0;
    if (ok) {
        for (int i = 0; i < pmesh->npolys; ++i) {
            // One area, 0, for all walkable ground; its flag is the area's mask bit.
            pmesh->areas[i] = 0;
            // A query filter passes only polygons that share a flag bit with it, so a polygon with
            // flags 0 would never be found.
            pmesh->flags[i] = 1;
        }
        dtNavMeshCreateParams p;
        // Zeroing leaves the optional inputs, such as off-mesh connections, empty.
        std::memset(&p, 0, sizeof p);
        p.verts = pmesh->verts;
        p.vertCount = pmesh->nverts;
        p.polys = pmesh->polys;
        p.polyAreas = pmesh->areas;
        p.polyFlags = pmesh->flags;
        p.polyCount = pmesh->npolys;
        p.nvp = pmesh->nvp;
        p.detailMeshes = dmesh->meshes;
        p.detailVerts = dmesh->verts;
        p.detailVertsCount = dmesh->nverts;
        p.detailTris = dmesh->tris;
        p.detailTriCount = dmesh->ntris;
        // World units here, unlike the voxel counts in cfg.
        p.walkableHeight = settings.agentHeight;
        p.walkableRadius = settings.agentRadius;
        p.walkableClimb = settings.maxClimb;
        rcVcopy(p.bmin, pmesh->bmin);
        rcVcopy(p.bmax, pmesh->bmax);
        // Must be the size actually used, not settings.cellSize, because the polygon vertices are
        // stored in cells.
        p.cs = cfg.cs;
        p.ch = cfg.ch;
        p.buildBvTree = true;
        ok = dtCreateNavMeshData(&p, &data, &dataSize);
    }
    // Detour has copied what it needs into data, so the working objects go on success and failure
    // alike.
    rcFreeHeightField(solid);
    rcFreeCompactHeightfield(chf);
    rcFreeContourSet(cset);
    rcFreePolyMesh(pmesh);
    rcFreePolyMeshDetail(dmesh);
    if (!ok)
        return false;

    nav = dtAllocNavMesh();
    // With DT_TILE_FREE_DATA a mesh that accepts the tile owns data and frees it. If it does not,
    // the buffer still belongs to this function.
    if (!nav || dtStatusFailed(nav->init(data, dataSize, DT_TILE_FREE_DATA))) {
        dtFree(data);
        clear();
        return false;
    }
    query = dtAllocNavMeshQuery();
    crowd = dtAllocCrowd();
    // The crowd is told the largest agent radius to expect: four times the build radius, but at
    // least 2, which is also what the default of 0.5 gives.
    if (!query || dtStatusFailed(query->init(nav, 2048)) || !crowd ||
        !crowd->init(kMaxAgents, std::max(settings.agentRadius * 4, 2.0f), nav)) {
        clear();
        return false;
    }
    return true;
}

// Gives an agent a crowd slot at the nearest mesh point and moves its transform there. The record
// must hold no slot, since a live index would be overwritten and its slot lost. On failure the
// index stays negative and tick() tries again.
bool NavMesh::Impl::place(AgentRec& rec) {
    NavMeshAgent* a = rec.handle.get();
    if (!a || !crowd)
        return false;
    Vec3 p = a->transform().position();
    float pos[3] = {p.x, p.y, p.z}, nearest[3];
    dtPolyRef ref = 0;
    dtQueryFilter filter;
    // ref stays 0 when no polygon lies in the box. Over flat ground a point 3 units up still
    // snaps, one 5 units up does not.
    query->findNearestPoly(pos, kSnapExtents, &filter, &ref, nearest);
    if (!ref)
        return false;
    dtCrowdAgentParams params = paramsOf(*a, true);
    rec.index = crowd->addAgent(nearest, &params);
    if (rec.index < 0)
        return false;
    // These copies are what the crowd was last told; updateParams() compares against them.
    rec.speed = a->speed;
    rec.acceleration = a->acceleration;
    rec.radius = a->radius;
    rec.height = a->height;
    rec.avoiding = true;
    a->transform().setPosition(vec(nearest));
    // Read back from the transform, so rounding on the way through it is not taken by tick() for a
    // move.
    rec.lastPos = a->transform().position();
    // Resumes the journey after a rebuild or a warp. Without an arrived pointer the already-there
    // check is skipped.
    if (a->wantsPath_)
        requestTarget(rec, a->destination_);
    return true;
}

// Snaps the target to the mesh and asks the crowd for a path, storing the snapped point as the
// agent's destination. With no polygon near, the previous move target is dropped as well. True
// with *arrived set means there is nothing to walk.
bool NavMesh::Impl::requestTarget(AgentRec& rec, Vec3 target, bool* arrived) {
    if (arrived)
        *arrived = false;
    if (rec.index < 0 || !query)
        return false;
    float pos[3] = {target.x, target.y, target.z}, nearest[3];
    dtPolyRef ref = 0;
    dtQueryFilter filter;
    query->findNearestPoly(pos, kSnapExtents, &filter, &ref, nearest);
    if (!ref) {
        crowd->resetMoveTarget(rec.index);
        return false;
    }
    NavMeshAgent* a = rec.handle.get();
    if (a)
        a->destination_ = vec(nearest);
    // Asked again for the point it stopped at: a path there would end before it began, and
    // planning one would only nudge the agent past its stopping distance.
    const dtCrowdAgent* ag = crowd->getAgent(rec.index);
    // Only an agent without a target can be there already; one passing close by on its way
    // elsewhere gets a new path.
    if (arrived && a && ag->targetState == DT_CROWDAGENT_TARGET_NONE &&
        dtVdist(ag->npos, nearest) <= std::max(a->stoppingDistance, 0.01f)) {
        *arrived = true;
        return true;
    }
    // True means the request was accepted. The path itself is planned during later crowd updates.
    return crowd->requestMoveTarget(rec.index, ref, nearest);
}

// Measures along the next few corners the crowd knows, then straight to the target, so a long
// winding path reads short. It is also 0 with no slot, no target or a failed one, so 0 alone does
// not prove arrival.
float NavMesh::Impl::remaining(const AgentRec& rec) const {
    if (rec.index < 0 || !crowd)
        return 0;
    const dtCrowdAgent* ag = crowd->getAgent(rec.index);
    if (!ag || !ag->active || ag->targetState == DT_CROWDAGENT_TARGET_NONE ||
        ag->targetState == DT_CROWDAGENT_TARGET_FAILED)
        return 0;
    Vec3 p = vec(ag->npos);
    float d = 0;
    for (int i = 0; i < ag->ncorners; ++i) {
        Vec3 c = vec(&ag->cornerVerts[i * 3]);
        d += Vec3::distance(p, c);
        p = c;
        // The end corner is the target itself. From the origin, corners at (3, 0, 0) and (3, 0, 4)
        // give 3 + 4 = 7.
        if (ag->cornerFlags[i] & DT_STRAIGHTPATH_END)
            return d;
    }
    return d + Vec3::distance(p, vec(ag->targetPos));
}

// Needs a placed agent. Exact comparison works because the record holds plain copies of the same
// floats. Stopping distance and turning speed are missing here because the crowd never receives
// them.
void NavMesh::Impl::updateParams(AgentRec& rec, const NavMeshAgent& a, bool avoid) {
    if (a.speed == rec.speed && a.acceleration == rec.acceleration && a.radius == rec.radius &&
        a.height == rec.height && avoid == rec.avoiding)
        return;
    dtCrowdAgentParams params = paramsOf(a, avoid);
    crowd->updateAgentParameters(rec.index, &params);
    rec.speed = a.speed;
    rec.acceleration = a.acceleration;
    rec.radius = a.radius;
    rec.height = a.height;
    rec.avoiding = avoid;
}

void NavMesh::Impl::findAlone() {
    // The crowd's neighbours of an agent are the agents within its query range: beyond every
    // one's range, an agent sees none and none sees it. A sweep along x keeps this from growing
    // with the square of a large crowd.
    byX.clear();
    float widest = 0;
    for (auto& [k, rec] : agents) {
        // Holds for agents without a slot too; the pair test below can only take it away.
        rec.alone = true;
        if (rec.index < 0)
            continue;
        const dtCrowdAgent* ag = crowd->getAgent(rec.index);
        if (!ag->active)
            continue;
        byX.push_back({ag->npos[0], &rec});
        widest = std::max(widest, ag->params.collisionQueryRange);
    }
    std::sort(byX.begin(), byX.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // The widest range bounds every pair, so the sweep may stop at the first agent beyond it. With
    // ranges 6 and 12 the window is 12.12, but two agents of range 6 must still be within 6.06 of
    // each other.
    const float window = widest * kReachMargin;
    for (size_t i = 0; i < byX.size(); ++i) {
        const dtCrowdAgent* ag = crowd->getAgent(byX[i].second->index);
        for (size_t j = i + 1; j < byX.size() && byX[j].first - byX[i].first <= window; ++j) {
            const dtCrowdAgent* nei = crowd->getAgent(byX[j].second->index);
            const float reach = std::max(ag->params.collisionQueryRange, nei->params.collisionQueryRange) * kReachMargin;
            // Height is ignored, so agents on different floors count as neighbours. That errs
            // towards updating an agent needlessly, not towards skipping one.
            if (dtVdist2DSqr(ag->npos, nei->npos) <= dtSqr(reach))
                byX[i].second->alone = byX[j].second->alone = false;
        }
    }
}

bool NavMesh::Impl::atRest(int index) const {
    // An agent alone with nowhere to go and standing still: the crowd would leave it exactly
    // where it is, so its update can be skipped.
    const dtCrowdAgent* ag = crowd->getAgent(index);
    // Requiring the walking state leaves out agents that have lost their polygon or are crossing
    // an off-mesh link.
    if (!ag->active || ag->state != DT_CROWDAGENT_STATE_WALKING || ag->targetState != DT_CROWDAGENT_TARGET_NONE)
        return false;
    for (int i = 0; i < 3; ++i)
        if (ag->vel[i] != 0 || ag->dvel[i] != 0)
            return false;
    return true;
}

// Empty when the limit is off or no object carries the tag; tick() then rests nobody for distance.
std::optional<Vec3> NavMesh::Impl::activityCentre() {
    // Written as a negation so that NaN counts as off too.
    if (!(settings.activityRadius > 0) || settings.activityTag.empty())
        return std::nullopt;
    // The object found last is kept while it still carries the tag and is active: the world is
    // searched again only when it does not.
    GameObject* centre = activity.get();
    if (!centre || !centre->activeInHierarchy() || centre->tag() != settings.activityTag) {
        centre = world.findWithTag(settings.activityTag);
        activity = centre;
    }
    if (!centre)
        return std::nullopt;
    return centre->transform().position();
}

// Syncs slots with transforms, chooses who rests, then runs the crowd and copies back. The choice
// reads crowd positions, so it must follow the pass that may place or warp agents.
void NavMesh::Impl::tick(float dt) {
    if (!crowd)
        return;
    resting.clear();
    for (auto& [k, rec] : agents) {
        NavMeshAgent* a = rec.handle.get();
        if (!a)
            continue;
        // Tried again each frame, so an agent off the mesh joins once ground comes within snapping
        // range.
        if (rec.index < 0) {
            place(rec);
            continue;
        }
        // Moved by code: warp there.
        if (!(a->transform().position() == rec.lastPos)) {
            // lastPos is what this code last saw in the transform, so any difference came from
            // elsewhere. Giving up the slot lets place() start afresh at the new spot and ask for
            // the path again.
            crowd->removeAgent(rec.index);
            rec.index = -1;
            if (!place(rec))
                continue;
        }
        // A failed target also measures 0 and one still being planned may measure short, so only a
        // valid target counts as reached.
        if (a->wantsPath_ && remaining(rec) <= std::max(a->stoppingDistance, 0.01f) &&
            crowd->getAgent(rec.index)->targetState == DT_CROWDAGENT_TARGET_VALID) {
            crowd->resetMoveTarget(rec.index);
            a->wantsPath_ = false;
        }
    }
    // Once every agent stands where this frame starts it.
    const std::optional<Vec3> play = activityCentre();
    findAlone();
    size_t placed = 0;
    for (auto& [k, rec] : agents) {
        rec.resting = false;
        const NavMeshAgent* a = rec.handle.get();
        if (!a || rec.index < 0)
            continue;
        ++placed;
        // Rests even in the middle of a path. updateParams() is skipped too, so changed fields
        // reach the crowd once the agent is back in range.
        if (play && Vec3::distance(vec(crowd->getAgent(rec.index)->npos), *play) > settings.activityRadius) {
            rec.resting = true;
            resting.push_back(rec.index);
            continue;
        }
        updateParams(rec, *a, !rec.alone);
        if (rec.alone && atRest(rec.index)) {
            rec.resting = true;
            resting.push_back(rec.index);
        }
    }
    // No agent to move: the crowd's update would only walk its empty slots.
    if (resting.size() == placed)
        return;
    // Comes after the first pass, so warps and new agents are handled even while time stands
    // still.
    if (dt <= 0)
        return;
    // Out of the crowd's list for the one update only: no slot, path or neighbour is lost.
    for (int index : resting)
        crowd->getEditableAgent(index)->active = false;
    // addAgent() takes an inactive slot for a free one, so nothing may be placed between these two
    // loops. During the update, moving agents do not see the resting ones as obstacles.
    crowd->update(dt, nullptr);
    for (int index : resting)
        crowd->getEditableAgent(index)->active = true;
    for (auto& [k, rec] : agents) {
        NavMeshAgent* a = rec.handle.get();
        if (!a || rec.index < 0)
            continue;
        if (rec.resting)
            continue;
        const dtCrowdAgent* ag = crowd->getAgent(rec.index);
        Transform& t = a->transform();
        Vec3 p = vec(ag->npos);
        // An agent that stayed put causes no transform write.
        if (!(p == rec.lastPos))
            t.setPosition(p);
        Vec3 v = vec(ag->vel);
        Vec3 flat{v.x, 0, v.z};
        // The limit is squared: below 0.01 units a second the agent keeps its facing, as so small
        // a velocity gives no dependable direction.
        if (flat.sqrLength() > 1e-4f)
            t.setRotation(Rotation::rotateTowards(t.rotation(), Rotation::lookRotation(flat), a->angularSpeed * dt));
        // Taken after the write, so the next tick compares with what the transform really holds.
        rec.lastPos = t.position();
    }
}

// ---------------------------------------------------------------- NavMesh

NavMesh::NavMesh(World& world) : impl_(std::make_unique<Impl>(world, settings)) {}
NavMesh::~NavMesh() = default;

// buildMesh() has emptied every slot, as place() requires, so known agents can join the new crowd
// at once and resume their journeys.
bool NavMesh::build() {
    bool ok = impl_->buildMesh();
    if (!ok)
        impl_->world.log().line("Navigation mesh: nothing walkable in the scene");
    for (auto& [k, rec] : impl_->agents)
        if (ok)
            impl_->place(rec);
    return ok;
}

bool NavMesh::built() const { return impl_->nav != nullptr; }

std::optional<Vec3> NavMesh::samplePosition(Vec3 point, float maxDistance, int areaMask) const {
    if (!impl_->attempted)
        const_cast<NavMesh*>(this)->build(); // worlds built in code, without a scene load
    if (!impl_->query || !(maxDistance > 0) || areaMask == 0)
        return std::nullopt;
    // An infinite distance becomes a large finite one, which keeps the box arithmetic finite.
    float d = std::isfinite(maxDistance) ? maxDistance : 1e6f;
    float pos[3] = {point.x, point.y, point.z}, ext[3] = {d, d, d}, nearest[3];
    dtQueryFilter filter;
    // Detour flags have 16 bits, so -1 becomes all of them. Mask 1 matches the flag set on every
    // polygon in buildMesh(); mask 2 finds nothing.
    filter.setIncludeFlags(areaMask == -1 ? 0xffff : static_cast<unsigned short>(areaMask & 0xffff));
    dtPolyRef ref = 0;
    if (dtStatusFailed(impl_->query->findNearestPoly(pos, ext, &filter, &ref, nearest)) || !ref)
        return std::nullopt;
    Vec3 found = vec(nearest);
    // The box reaches past the sphere at its corners, up to 1.73 for a distance of 1, so the true
    // distance is checked as well.
    if (Vec3::distance(found, point) > d)
        return std::nullopt;
    return found;
}

// Only the activity limit is reset; the build settings carry over to the new scene.
void NavMesh::onSceneLoaded(World&) {
    // Where play is belongs to the scene that says so.
    settings.activityTag.clear();
    settings.activityRadius = 0;
    build();
}

void NavMesh::onInput(World& world) {
    if (!impl_->attempted)
        build();
    impl_->tick(world.time().deltaTime());
}

} // namespace eng
