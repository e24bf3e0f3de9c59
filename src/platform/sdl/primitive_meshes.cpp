/*
 * Builds the vertices and indices of four unit shapes in memory, without any GL call.
 * MakePrimitiveMesh picks a builder, which appends vertices through Add and then indices that
 * refer to them. Vertices are shared only where normal and texture coordinates agree, so box
 * edges, cylinder rims and seams repeat positions.
 */
#include "platform/sdl/primitive_meshes.h"

#include <cmath>
#include <numbers>

namespace ls::desktop {

namespace {
// The sphere has (kRings + 1) * (kSegments + 1) = 15 * 25 = 375 vertices; raising these must keep
// that within what a uint16_t index can reach.
constexpr int kSegments = 24;
constexpr int kRings = 14;
constexpr float kBottomOcclusion = 0.78f;

// Linear in height: 0.78 at y = -0.5, 0.78 + 0.22 * 0.5 = 0.89 at y = 0, 1 at y = 0.5. Nothing
// clamps it, so y has to stay within the unit shape.
float OcclusionAt(float y) { return kBottomOcclusion + (1 - kBottomOcclusion) * (y + 0.5f); }

void Add(MeshData& m, Vec3 p, Vec3 n, float occlusion, Vec2 uv) {
    m.vertices.push_back({{p.x, p.y, p.z}, {n.x, n.y, n.z}, occlusion, {uv.x, uv.y}});
}

// A box face's own coordinates: sides run along x (z on the x faces) and up y.
Vec2 FaceUv(Vec3 p, Vec3 n) {
    // Box normals lie along an axis, so the one component above 0.5 in size tells the face. Corner
    // (0.5, -0.5, 0.5) of the +x face gets (1, 0).
    if (std::abs(n.y) > 0.5f) return {p.x + 0.5f, p.z + 0.5f};
    if (std::abs(n.x) > 0.5f) return {p.z + 0.5f, p.y + 0.5f};
    return {p.x + 0.5f, p.y + 0.5f};
}

// A square face of side 1 at `n * 0.5`; u × v = n keeps the winding outward.
void Face(MeshData& m, Vec3 n, Vec3 u, Vec3 v, float offset = 0.5f) {
    // Read before the corners are added, so it is the index of the first one.
    const auto base = static_cast<uint16_t>(m.vertices.size());
    const Vec3 c = n * offset;
    for (Vec3 p : {c - u * 0.5f - v * 0.5f, c + u * 0.5f - v * 0.5f, c + u * 0.5f + v * 0.5f,
                   c - u * 0.5f + v * 0.5f})
        Add(m, p, n, OcclusionAt(p.y), FaceUv(p, n));
    for (int i : {0, 1, 2, 0, 2, 3}) m.indices.push_back(static_cast<uint16_t>(base + i));
}

MeshData Box() {
    MeshData m;
    Face(m, {1, 0, 0}, {0, 1, 0}, {0, 0, 1});
    Face(m, {-1, 0, 0}, {0, 0, 1}, {0, 1, 0});
    Face(m, {0, 1, 0}, {0, 0, 1}, {1, 0, 0});
    Face(m, {0, -1, 0}, {1, 0, 0}, {0, 0, 1});
    Face(m, {0, 0, 1}, {1, 0, 0}, {0, 1, 0});
    Face(m, {0, 0, -1}, {0, 1, 0}, {1, 0, 0});
    return m;
}

MeshData Plane() {
    MeshData m;
    const auto base = static_cast<uint16_t>(m.vertices.size());
    // The corners go along +z, then +x; z × x = +y, so the winding faces up.
    for (Vec3 p :
         {Vec3{-0.5f, 0, -0.5f}, Vec3{-0.5f, 0, 0.5f}, Vec3{0.5f, 0, 0.5f}, Vec3{0.5f, 0, -0.5f}})
        Add(m, p, {0, 1, 0}, 1, {p.x + 0.5f, p.z + 0.5f});
    for (int i : {0, 1, 2, 0, 2, 3}) m.indices.push_back(static_cast<uint16_t>(base + i));
    return m;
}

MeshData Cylinder() {
    MeshData m;
    const float step = 2 * std::numbers::pi_v<float> / kSegments;
    // Side: a ring of shared vertices at each end (the seam repeats its first column).
    for (int i = 0; i <= kSegments; ++i) {
        const float a = i * step;
        const Vec3 n{std::cos(a), 0, std::sin(a)};
        const float u = float(i) / kSegments;
        // Bottom vertices get even indices, top ones odd. Column 24 stands where column 0 does but
        // has u = 1; reusing column 0 would squeeze the whole texture backwards into the last
        // strip.
        Add(m, n * 0.5f + Vec3{0, -0.5f, 0}, n, kBottomOcclusion, {u, 0});
        Add(m, n * 0.5f + Vec3{0, 0.5f, 0}, n, 1, {u, 1});
    }
    for (int i = 0; i < kSegments; ++i) {
        const auto b = static_cast<uint16_t>(i * 2);
        // For i = 2, b is 4 and the triangles are 4, 5, 7 and 4, 7, 6.
        for (int k : {0, 1, 3, 0, 3, 2}) m.indices.push_back(static_cast<uint16_t>(b + k));
    }
    // Caps as fans.
    for (float y : {0.5f, -0.5f}) {
        const Vec3 n{0, y > 0 ? 1.0f : -1.0f, 0};
        // The caps need rim vertices of their own, because the side's carry sideways normals.
        const auto centre = static_cast<uint16_t>(m.vertices.size());
        Add(m, {0, y, 0}, n, OcclusionAt(y), {0.5f, 0.5f});
        for (int i = 0; i <= kSegments; ++i) {
            const float a = i * step;
            const Vec3 p{std::cos(a) * 0.5f, y, std::sin(a) * 0.5f};
            Add(m, p, n, OcclusionAt(y), {p.x + 0.5f, p.z + 0.5f});
        }
        for (int i = 0; i < kSegments; ++i) {
            const auto a = static_cast<uint16_t>(centre + 1 + i);
            const auto b = static_cast<uint16_t>(a + 1);
            if (y > 0) {
                // Growing angles turn from +x to +z, clockwise seen from above, so the top cap
                // takes its rim points in reverse.
                m.indices.insert(m.indices.end(), {centre, b, a});
            } else {
                m.indices.insert(m.indices.end(), {centre, a, b});
            }
        }
    }
    return m;
}

MeshData Sphere() {
    MeshData m;
    const float pi = std::numbers::pi_v<float>;
    for (int r = 0; r <= kRings; ++r) {
        const float polar = pi * r / kRings;  // 0 at the top
        for (int s = 0; s <= kSegments; ++s) {
            const float a = 2 * pi * s / kSegments;
            const Vec3 n{std::sin(polar) * std::cos(a), std::cos(polar),
                         std::sin(polar) * std::sin(a)};
            Add(m, n * 0.5f, n, OcclusionAt(n.y * 0.5f), {float(s) / kSegments, float(r) / kRings});
        }
    }
    const int row = kSegments + 1;
    for (int r = 0; r < kRings; ++r)
        for (int s = 0; s < kSegments; ++s) {
            const auto a = static_cast<uint16_t>(r * row + s);
            const auto b = static_cast<uint16_t>(a + row);
            // In the top row a and a + 1 coincide at the pole, so this triangle has no area there;
            // the harmless extra keeps the indexing uniform.
            m.indices.insert(m.indices.end(), {a, static_cast<uint16_t>(a + 1), b});
            m.indices.insert(m.indices.end(),
                             {static_cast<uint16_t>(a + 1), static_cast<uint16_t>(b + 1), b});
        }
    return m;
}
}  // namespace

MeshData MakePrimitiveMesh(PrimitiveMesh kind) {
    switch (kind) {
        case PrimitiveMesh::Box:
            return Box();
        case PrimitiveMesh::Plane:
            return Plane();
        case PrimitiveMesh::Cylinder:
            return Cylinder();
        case PrimitiveMesh::Sphere:
            return Sphere();
    }
    // Reached only by a value outside the four enumerators.
    return Box();
}

}  // namespace ls::desktop
