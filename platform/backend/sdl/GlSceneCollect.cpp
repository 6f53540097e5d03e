// What a frame shows, worked out on the CPU before anything is drawn: opaque items culled against
// the view, sorted and grouped into instanced draws (objects by group and front to back,
// backdrops last and highest first, stacked planes cut to their visible frame under a smaller
// plane or a floor, things a few pixels across as their meshes' stand-in boxes), blob shadows,
// particle vertices (quads, or points where the settings allow), the blended things' back to
// front order, and the UI's vertices. Nothing here calls GL except through the resources
// (a mesh or texture uploaded on first use).
#include "platform/backend/sdl/GlRendererImpl.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include "platform/render/Meshes.h"
#include "platform/render/Textures.h"

namespace glr {

// The shader sits in the top two bits, the mesh in bits 32 to 60 and the texture below, so sorting
// by key changes shader least often, then mesh, then texture. Shader 1, mesh 5, texture 7 gives
// 1<<62 | 5<<32 | 7. The mask keeps a large mesh id out of bit 61 and the shader bits.
uint64_t GlRenderer::Impl::GroupKey(render::ShaderKind shader, render::MeshId mesh, render::TextureId texture) {
    return (static_cast<uint64_t>(shader) << 62) | (static_cast<uint64_t>(mesh & 0x1fffffffu) << 32) |
           static_cast<uint64_t>(texture);
}

// Appends one ground quad of four vertices, or nothing. CollectItems counts shadows as vertices
// divided by four, so a partial quad must never be left behind.
void GlRenderer::Impl::AddBlob(const Aabb& box, const glm::vec3& sunDir, const render::Frustum& frustum) {
    const glm::vec3 size = box.max - box.min;
    const float lift = box.min.y - settings.groundHeight;
    if (size.y < 0.2f || size.y < 0.1f * std::max(size.x, size.z) || lift > kShadowFadeHeight) return;
    // Wide things (buildings) get a lighter blob: on them it reads as soft contact shade, not a stain.
    const float wide = std::clamp(8.0f / std::max(size.x, size.z), 0.5f, 1.0f);
    // The blob thins out linearly with height above the ground: at half of kShadowFadeHeight it
    // has half strength. A box sunk into the ground counts as standing on it. An object 16 wide is
    // halved again by the width factor.
    const float strength = settings.shadowStrength * wide * (1.0f - std::max(lift, 0.0f) / kShadowFadeHeight);
    glm::vec2 u(sunDir.x, sunDir.z);
    const float horizontal = glm::length(u);
    // A sun straight overhead has no horizontal direction, so the x axis stands in and the
    // division by zero is avoided.
    u = horizontal > 1e-4f ? u / horizontal : glm::vec2(1.0f, 0.0f);
    const glm::vec2 v(-u.y, u.x);
    // Shadow length per unit of height. For a sun direction of (0.6, -0.8, 0) it is 0.75. The
    // floor of 0.25 and the cap of 3 keep a sun near or below the horizon from giving endless or
    // negative lengths.
    const float slope = std::min(horizontal / std::max(-sunDir.y, 0.25f), 3.0f);
    // Most of the cast length, but never much longer than the object is wide: a blob, not a silhouette.
    const float stretch = std::min(0.7f * size.y * slope, std::max(size.x, size.z));
    const glm::vec2 half(size.x * 0.5f, size.z * 0.5f);
    // The footprint's half extent measured along u, with a tenth of margin, plus half the stretch.
    // Since the centre also moves by half the stretch, the edge facing the sun stays put and the
    // far edge moves out by the whole stretch.
    const float alongRadius = 1.1f * (std::abs(u.x) * half.x + std::abs(u.y) * half.y) + 0.5f * stretch;
    const float acrossRadius = 1.1f * (std::abs(v.x) * half.x + std::abs(v.y) * half.y);
    const glm::vec2 centre = glm::vec2(box.min.x + half.x, box.min.z + half.y) + u * (0.5f * stretch);
    const glm::vec2 a = u * alongRadius, b = v * acrossRadius;
    const float y = settings.groundHeight + kShadowLift;
    // Half extents of the axis-aligned box around the turned quad. The blob is culled by this box
    // and not by its caster's, because the two can be in view independently.
    const glm::vec2 reach = glm::abs(a) + glm::abs(b);
    if (!frustum.Intersects(Aabb{glm::vec3(centre.x - reach.x, y, centre.y - reach.y),
                                 glm::vec3(centre.x + reach.x, y, centre.y + reach.y)}))
        return;
    for (const glm::vec2 c : {glm::vec2(-1, -1), glm::vec2(1, -1), glm::vec2(-1, 1), glm::vec2(1, 1)}) {
        const glm::vec2 xz = centre + a * c.x + b * c.y;
        blobs.push_back(BlobVertex{glm::vec3(xz.x, y, xz.y), c, strength});
    }
}

// Fits the mesh's x and z bounds onto lo..hi and keeps the height and y axis of world. With mesh
// bounds -1..1 and a target of 4..10, the scale is 3 and the offset 7, so -1 lands on 4 and 1 on
// 10. The mesh must have non-zero width and depth, as both are divisors.
glm::mat4 GlRenderer::Impl::PlaneOver(const GlMesh& mesh, const glm::mat4& world, glm::vec2 lo, glm::vec2 hi) {
    const glm::vec3 bmin = mesh.bounds.min, bmax = mesh.bounds.max;
    const float sx = (hi.x - lo.x) / (bmax.x - bmin.x), sz = (hi.y - lo.y) / (bmax.z - bmin.z);
    glm::mat4 m(0.0f);
    m[0] = glm::vec4(sx, 0, 0, 0);
    m[1] = world[1];
    m[2] = glm::vec4(0, 0, sz, 0);
    m[3] = glm::vec4(lo.x - sx * bmin.x, world[3].y, lo.y - sz * bmin.z, 1.0f);
    return m;
}

namespace {

// Scales each axis by a positive factor and moves, nothing else: a box stays a box on the axes.
bool AxisAligned(const glm::mat4& w) {
    // The tolerance grows with the scale, so rounding in a large plane's matrix is not mistaken
    // for a rotation.
    const float e = 1e-5f * (std::abs(w[0].x) + std::abs(w[2].z));
    return w[0].x > 0.0f && w[2].z > 0.0f && w[1].y > 0.0f && std::abs(w[0].y) <= e && std::abs(w[0].z) <= e &&
           std::abs(w[2].x) <= e && std::abs(w[2].y) <= e && std::abs(w[1].x) <= e && std::abs(w[1].z) <= e &&
           w[0].w == 0.0f && w[1].w == 0.0f && w[2].w == 0.0f && w[3].w == 1.0f;
}

}  // namespace

// Accepts only untextured quads because PlaneOver stretches the whole mesh over each strip, which
// would squeeze a full copy of a texture into each one. On failure out is left untouched, so
// CollectItems can hand the same Plane to AsCover.
bool GlRenderer::Impl::AsPlane(const render::DrawItem& item, const GlMesh& mesh, const Aabb& box, Plane& out) {
    if (!mesh.flatQuad || item.texture != 0 || item.shader == render::ShaderKind::TransparentDiffuse || !AxisAligned(item.world))
        return false;
    out.y = out.top = box.max.y;
    out.lo = glm::vec2(box.min.x, box.min.z);
    out.hi = glm::vec2(box.max.x, box.max.z);
    return true;
}

// Lets a solid object hide part of a plane below it without being cut itself, which is why a
// texture is no obstacle here. Bottom and top are kept apart: the bottom must lie above the lower
// plane, and the eye above the top.
bool GlRenderer::Impl::AsCover(const render::DrawItem& item, const Aabb& box, Plane& out) {
    const render::MeshData* data = render::GetMesh(item.mesh);
    if (!data || !data->coversFootprint || item.shader == render::ShaderKind::TransparentDiffuse || !AxisAligned(item.world))
        return false;
    out.y = box.min.y;
    out.top = box.max.y;
    out.lo = glm::vec2(box.min.x, box.min.z);
    out.hi = glm::vec2(box.max.x, box.max.z);
    out.coverOnly = true;
    return true;
}

// Cuts each visible plane by at most one cover, the one with the largest overlap, and queues the
// remaining strips as backdrops. It must run after the item loop, when the list of planes is
// complete, and before the sort, because it appends to opaque.
void GlRenderer::Impl::SplitStackedPlanes(const render::Frustum& frustum, const View& view) {
    for (Plane& lower : planes) {
        if (!lower.visible || lower.coverOnly) continue;
        const Plane* cover = nullptr;
        float coverArea = 0.0f;
        for (const Plane& upper : planes) {
            // The height test is strict, so two planes at the same height never cut each other,
            // which would leave a hole where they overlap.
            if (&upper == &lower || !upper.visible || !(upper.y > lower.y) || !(view.eye.y > upper.top)) continue;
            const glm::vec2 eye(view.eye.x, view.eye.z);
            // With the eye over the cover's footprint, a line from it to any point of the lower
            // plane within that footprint stays inside the rectangle and must pass through the
            // cover. From outside, the view could slip in under the edge and the hole would show.
            if (glm::any(glm::lessThan(eye, upper.lo)) || glm::any(glm::greaterThan(eye, upper.hi))) continue;
            const glm::vec2 lo = glm::max(upper.lo, lower.lo), hi = glm::min(upper.hi, lower.hi);
            if (glm::any(glm::lessThanEqual(hi, lo))) continue;
            const float area = (hi.x - lo.x) * (hi.y - lo.y);
            if (area > coverArea) {
                coverArea = area;
                cover = &upper;
            }
        }
        if (!cover) continue;
        // For a lower plane of 0..100 on both axes and a cover of 40..60, the strips are 100x40,
        // 100x40, 40x20 and 40x20, together the full 10000 less the hidden 400. A cover over the
        // whole plane leaves no strips, and the plane is not drawn.
        const glm::vec2 lo = glm::max(cover->lo, lower.lo), hi = glm::min(cover->hi, lower.hi);
        // Up to four strips around the hole lo..hi: below and above it across the full width,
        // left and right of it beside the hole.
        const glm::vec2 strips[4][2] = {{lower.lo, {lower.hi.x, lo.y}},
                                        {{lower.lo.x, hi.y}, lower.hi},
                                        {{lower.lo.x, lo.y}, {lo.x, hi.y}},
                                        {{hi.x, lo.y}, {lower.hi.x, hi.y}}};
        for (const auto& strip : strips) {
            if (!(strip[1].x - strip[0].x > 1e-3f) || !(strip[1].y - strip[0].y > 1e-3f)) continue;
            if (!frustum.Intersects(Aabb{glm::vec3(strip[0].x, lower.y, strip[0].y), glm::vec3(strip[1].x, lower.y, strip[1].y)}))
                continue;
            const render::DrawItem& item = frame_->items[lower.item];
            const glm::vec3 centre(0.5f * (strip[0].x + strip[1].x), lower.y, 0.5f * (strip[0].y + strip[1].y));
            // The piece index is taken before the matrix is pushed, so these two pushes must stay
            // in this order. An index also survives pieces reallocating, where a pointer would
            // not. Depth is measured at the strip's own centre.
            opaque.push_back(Sorted{GroupKey(item.shader, item.mesh, item.texture), lower.y,
                                    glm::dot(centre - view.eye, view.forward), lower.item,
                                    static_cast<int32_t>(pieces.size()), Pass::Backdrop});
            pieces.push_back(PlaneOver(*itemMesh[lower.item], item.world, strip[0], strip[1]));
        }
        // Set even when no strip survived, so the loop below does not queue the plane whole. A
        // split plane still counts as a cover for those beneath it, since its hole is itself
        // hidden by its own cover.
        lower.split = true; // drawn as its strips
    }
    for (const Plane& p : planes) {
        if (!p.visible || p.split || p.coverOnly) continue;
        const render::DrawItem& item = frame_->items[p.item];
        const glm::vec3 centre(0.5f * (p.lo.x + p.hi.x), p.y, 0.5f * (p.lo.y + p.hi.y));
        opaque.push_back(Sorted{GroupKey(item.shader, item.mesh, item.texture), p.y,
                                glm::dot(centre - view.eye, view.forward), p.item, -1, Pass::Backdrop});
    }
}

// Starts the frame's lists: it clears blended and adds the transparent items, CollectParticles
// then appends its batches, and OrderBlended sorts the two together, so the calls must come in
// that order. The address of frame is kept in frame_ and read by SplitStackedPlanes.
void GlRenderer::Impl::CollectItems(const render::FrameData& frame, const render::Frustum& frustum, const View& view) {
    frame_ = &frame;
    opaque.clear();
    blended.clear();
    instances.clear();
    opaqueGroups.clear();
    blobs.clear();
    planes.clear();
    pieces.clear();
    // Sized to the items so that an item index can be used directly. Entries stay null for items
    // that are skipped.
    itemMesh.assign(frame.items.size(), nullptr);
    transparentInstance.assign(frame.items.size(), 0);
    const glm::vec3 sunDir = -view.toSun;
    const float standInSpan = settings.standInPixels / view.pixelsPerUnit; // world size at depth 1
    for (uint32_t i = 0; i < frame.items.size(); ++i) {
        const render::DrawItem& item = frame.items[i];
        const GlMesh* mesh = Mesh(item.mesh);
        if (!mesh) continue;
        const Aabb box = render::TransformAabb(mesh->bounds, item.world);
        // A non-finite box would give NaN heights and depths, and the sort's comparison would no
        // longer be a valid ordering.
        if (!Finite(box.min) || !Finite(box.max)) continue;
        itemMesh[i] = mesh;
        // Comes before the visibility test because an object outside the view can still throw its
        // blob into it.
        if (settings.shadows && item.castShadow) AddBlob(box, sunDir, frustum);
        const bool visible = !settings.frustumCulling || frustum.Intersects(box);
        const glm::vec3 size = box.max - box.min;
        const bool backdrop = std::max(size.x, size.z) > kBackdropSize && item.shader != render::ShaderKind::TransparentDiffuse;
        // Planes are recorded with their visibility even when culled. SplitStackedPlanes neither
        // draws those nor uses them as covers.
        Plane plane{i, 0.0f, {}, {}, visible};
        if (backdrop && AsPlane(item, *mesh, box, plane)) { // placed once every plane is known
            planes.push_back(plane);
            if (visible) ++stats.visibleItems;
            continue;
        }
        if (backdrop && AsCover(item, box, plane)) planes.push_back(plane); // and drawn as it is
        if (!visible) continue;
        ++stats.visibleItems;
        const glm::vec3 centre = 0.5f * (box.min + box.max);
        const float depth = glm::dot(centre - view.eye, view.forward);
        if (item.shader == render::ShaderKind::TransparentDiffuse) {
            float fade = 1.0f;
            if (item.boundedFill) {
                const bool inside = glm::all(glm::lessThanEqual(box.min, view.eye)) && glm::all(glm::lessThanEqual(view.eye, box.max));
                fade = render::BodyFade(std::max({size.x, size.y, size.z}), glm::length(centre - view.eye), view.focal, inside,
                                        item.fillFadeEnd);
                // Below one step of an 8-bit channel the item would change nothing worth drawing.
                // Written as a negated test so that a NaN alpha is dropped too.
                if (!(fade * item.color.a >= 1.0f / 255.0f)) continue;
            }
            // Squared distance gives the same order as distance and saves the root. Particle
            // batches use the same measure, so both kinds can be sorted together.
            blended.push_back(BlendedEntry{glm::dot(centre - view.eye, centre - view.eye), false, i, fade});
            continue;
        }
        // The diagonal is compared with the allowed span at the item's depth. Being beyond the
        // near plane keeps that depth meaningful for the comparison, and textured items keep their
        // real mesh.
        const bool standIn = mesh->standIn && !backdrop && item.texture == 0 && depth > view.nearPlane &&
                             glm::length(size) < standInSpan * depth;
        stats.standIns += standIn ? 1 : 0;
        opaque.push_back(Sorted{GroupKey(item.shader, item.mesh, item.texture) | (standIn ? kStandInGroup : 0), box.max.y,
                                depth, i, -1, backdrop ? Pass::Backdrop : Pass::Grouped});
    }
    SplitStackedPlanes(frustum, view);
    // Higher backdrops come first so that, seen from above, they fill the depth buffer before the
    // lower ones they hide. Within a group, nearer items come first for the same reason.
    std::sort(opaque.begin(), opaque.end(), [](const Sorted& a, const Sorted& b) {
        if (a.pass != b.pass) return a.pass < b.pass;
        if (a.pass == Pass::Backdrop && a.top != b.top) return a.top > b.top;
        return a.group != b.group ? a.group < b.group : a.depth < b.depth;
    });
    // Neighbours of one mesh, shader and texture share an instanced draw.
    for (size_t i = 0; i < opaque.size(); ++i) {
        const Sorted& o = opaque[i];
        const render::DrawItem& item = frame.items[o.item];
        // Only neighbours are compared, so a key can open several groups when backdrops of other
        // heights lie between. Sorted keys A, A, B, A give three groups with counts 2, 1 and 1,
        // each starting at the instance index reached so far.
        if (i == 0 || o.group != opaque[i - 1].group) {
            const GlMesh* mesh = (o.group & kStandInGroup) ? itemMesh[o.item]->standIn.get() : itemMesh[o.item];
            opaqueGroups.push_back(DrawGroup{item.shader, mesh, item.texture, instances.size(), 0});
        }
        instances.push_back(Instance{o.piece >= 0 ? pieces[static_cast<size_t>(o.piece)] : item.world, item.color});
        ++opaqueGroups.back().count;
    }
    stats.shadows = static_cast<int>(blobs.size() / 4);
}

// Filters and bounds each batch's particles, then writes the survivors as one draw. A batch is
// ordered against other blended things as a whole, so particles of two overlapping batches are not
// interleaved.
void GlRenderer::Impl::CollectParticles(const render::FrameData& frame, const render::Frustum& frustum, const View& view) {
    particleVertices.clear();
    pointVertices.clear();
    particleDraws.clear();
    const float pixelsPerUnit = view.pixelsPerUnit;
    for (const render::ParticleBatch& batch : frame.particles) {
        glm::vec3 lo(1e30f), hi(-1e30f), sum(0.0f);
        float largest = 0.0f; // the biggest particle's size over its depth
        particleOrder.clear();
        // Indexed by the particle's place in the batch. Slots of skipped particles may hold values
        // from an earlier batch, so read it only through the indices in particleOrder.
        particleBound.resize(batch.particles.size());
        for (uint32_t k = 0; k < batch.particles.size(); ++k) {
            const render::Particle& p = batch.particles[k];
            if (!Finite(p.position) || !std::isfinite(p.size) || !std::isfinite(p.rotation) || !(p.size > 0.0f))
                continue;
            const float depth = glm::dot(p.position - view.eye, view.forward);
            // Near the camera or over a large share of the view: shrunk and faded (bounded fill).
            const render::BoundedSprite bound = render::BoundSprite(p.size, depth, view.focal, view.nearPlane);
            if (!(p.color.a * bound.alpha >= 1.0f / 255.0f)) continue; // faded out (or just born): nothing to see
            particleBound[k] = bound;
            const float r = bound.size * 0.5f;
            lo = glm::min(lo, p.position - r);
            hi = glm::max(hi, p.position + r);
            sum += p.position;
            particleOrder.emplace_back(depth, k);
            largest = std::max(largest, bound.size / depth);
        }
        if (particleOrder.empty() || !frustum.Intersects(Aabb{lo, hi})) continue;
        // Points only while none would be bigger than the driver draws points.
        const bool points = settings.roundParticlesAsPoints && largest * pixelsPerUnit <= maxPointSize &&
                            RoundTexture(batch.texture);
        // Counted in vertices for points but in quads of four vertices otherwise. The points flag
        // stored with the draw tells which unit applies.
        const size_t first = points ? pointVertices.size() : particleVertices.size() / 4;
        if (batch.blend == render::BlendMode::Alpha) // back to front; additive light needs no order
            std::sort(particleOrder.begin(), particleOrder.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        for (const auto& [depth, index] : particleOrder) {
            const render::Particle& p = batch.particles[index];
            const render::BoundedSprite& bound = particleBound[index];
            const glm::vec4 color(glm::vec3(p.color), p.color.a * bound.alpha);
            if (points) {
                // Rotation is dropped here, which a round texture does not show.
                pointVertices.push_back(PointVertex{p.position, bound.size, color});
                continue;
            }
            const float c = std::cos(p.rotation), s = std::sin(p.rotation);
            const ParticleVertex v{p.position, {}, {}, color};
            for (const glm::vec2 k : {glm::vec2(-0.5f, -0.5f), glm::vec2(0.5f, -0.5f), glm::vec2(-0.5f, 0.5f), glm::vec2(0.5f, 0.5f)}) {
                ParticleVertex& out = particleVertices.emplace_back(v);
                // Only the offset is turned, while corner keeps the unrotated position, so the
                // image turns with the quad. At a quarter turn the corner (-0.5, -0.5) moves to
                // (0.5, -0.5), times the size.
                out.offset = glm::vec2(c * k.x - s * k.y, s * k.x + c * k.y) * bound.size;
                out.corner = k;
            }
        }
        const glm::vec3 centre = sum / static_cast<float>(particleOrder.size());
        // The entry refers to the draw pushed just after it, so its index is the list's size
        // before that push.
        blended.push_back(BlendedEntry{glm::dot(centre - view.eye, centre - view.eye), true, particleDraws.size()});
        particleDraws.push_back(ParticleDraw{first, static_cast<GLsizei>(particleOrder.size()), batch.blend, batch.texture, points});
    }
    stats.particles = static_cast<int>(particleVertices.size() / 4 + pointVertices.size());
}

// Sorts items and particle batches farthest first, then writes the items' instances in that same
// order, so items that follow one another also have adjacent instances. transparentInstance maps
// an item's index to its slot.
void GlRenderer::Impl::OrderBlended(const render::FrameData& frame) {
    std::sort(blended.begin(), blended.end(), [](const BlendedEntry& a, const BlendedEntry& b) { return a.distance > b.distance; });
    blendedInstances.clear();
    for (const BlendedEntry& e : blended) {
        if (e.particles) continue;
        const render::DrawItem& item = frame.items[e.index];
        transparentInstance[e.index] = blendedInstances.size();
        // Worked out in double because after a long run the product is large and a float would
        // lose the fraction that matters. A scroll of 0.25 at time 10 gives 2.5, hence a shift of
        // 0.5. A non-finite result means no shift.
        const glm::dvec2 slid = glm::fract(glm::dvec2(item.uvScroll) * frame.time);
        const glm::vec4 uvShift = std::isfinite(slid.x) && std::isfinite(slid.y) ? glm::vec4(slid, 0.0f, 0.0f) : glm::vec4(0.0f);
        blendedInstances.push_back(BlendedInstance{item.world, glm::vec4(glm::vec3(item.color), item.color.a * e.fade), uvShift});
    }
}

// Each axis falls back on its own, and a NaN also fails the test, so CollectUi never divides by
// zero.
glm::vec2 GlRenderer::Impl::Canvas(const render::FrameData& frame) {
    return {frame.canvasSize.x > 0.0f ? frame.canvasSize.x : 1920.0f, frame.canvasSize.y > 0.0f ? frame.canvasSize.y : 1080.0f};
}

void GlRenderer::Impl::CollectUi(const render::FrameData& frame, int width, int height) {
    uiVertices.clear();
    uiRuns.clear();
    uiCanvas = Canvas(frame);
    const glm::vec2 pixels = glm::vec2(static_cast<float>(width), static_cast<float>(height)) / Canvas(frame);
    for (const render::UIBatch& batch : frame.ui) {
        // Drops an incomplete last triangle: 8 vertices give 6. Otherwise the leftovers would
        // shift the triangles of the next batch in the same run.
        const size_t usable = batch.vertices.size() - batch.vertices.size() % 3;
        if (usable == 0) continue;
        // Merges only with the run just before, never an earlier one, because UI is painted in
        // order and later batches must stay on top.
        if (uiRuns.empty() || uiRuns.back().texture != batch.texture || uiRuns.back().font != batch.isFontAtlas)
            uiRuns.push_back(UiRun{uiVertices.size(), 0, batch.texture, batch.isFontAtlas, true});
        // Without texture data, as for font atlases, no measuring takes place and the batch leaves
        // the run's flag as it is.
        const render::TextureData* texture = batch.isFontAtlas ? nullptr : render::GetTexture(batch.texture);
        if (texture && uiRuns.back().magnified) {
            // Texel area over pixel area, triangle by triangle.
            const glm::vec2 texels(static_cast<float>(texture->width), static_cast<float>(texture->height));
            // One shrunken triangle clears the flag for the whole run, and later batches in it are
            // then not measured.
            for (size_t i = 0; i < usable && uiRuns.back().magnified; i += 3) {
                const render::UIVertex* v = &batch.vertices[i];
                auto area = [](glm::vec2 a, glm::vec2 b, glm::vec2 c) {
                    return std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y));
                };
                const float texelArea = area(v[0].uv * texels, v[1].uv * texels, v[2].uv * texels);
                const float pixelArea = area(v[0].position * pixels, v[1].position * pixels, v[2].position * pixels);
                // Both areas are doubled alike, so the factor cancels. A 64-texel image on 64
                // pixels compares 4096 with 4096 and stays magnified, on 32 pixels it compares
                // 4096 with 1024 and does not. The one percent absorbs rounding at exact size.
                uiRuns.back().magnified = !(texelArea > pixelArea * 1.01f);
            }
        }
        for (size_t i = 0; i < usable; ++i) {
            const render::UIVertex& v = batch.vertices[i];
            uiVertices.push_back(UiVertexGpu{v.position, v.uv,
                                             {ToByte(v.color.r), ToByte(v.color.g), ToByte(v.color.b), ToByte(v.color.a)}});
        }
        uiRuns.back().count += usable;
    }
}

}  // namespace glr
