#include "core/math.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ls {

Quat Euler(Vec3 d) {
    const Vec3 r = glm::radians(d);
    const Quat qx = glm::angleAxis(r.x, kRight);
    const Quat qy = glm::angleAxis(r.y, kUp);
    const Quat qz = glm::angleAxis(r.z, kForward);
    return qy * qx * qz;
}

static float Wrap360(float a) {
    a = std::fmod(a, 360.0f);
    return a < 0 ? a + 360.0f : a;
}

Vec3 EulerAngles(Quat q) {
    // Inverse of Euler(): R = Ry * Rx * Rz.
    const Mat4 m = glm::mat4_cast(glm::normalize(q));
    // Row/column access: glm is column-major, m[col][row].
    const float sx = std::clamp(-m[2][1], -1.0f, 1.0f);
    const float x = std::asin(sx);
    float y, z;
    if (std::abs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    return {Wrap360(glm::degrees(x)), Wrap360(glm::degrees(y)), Wrap360(glm::degrees(z))};
}

Quat AngleAxis(float degrees, Vec3 axis) {
    const float len = glm::length(axis);
    if (len < 1e-9f) return kIdentityQuat;
    return glm::angleAxis(glm::radians(degrees), axis / len);
}

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

Quat Nlerp(Quat from, Quat to, float t) {
    t = Clamp01(t);
    if (glm::dot(from, to) < 0) to = -to;
    const Quat q{from.w + (to.w - from.w) * t, from.x + (to.x - from.x) * t,
                 from.y + (to.y - from.y) * t, from.z + (to.z - from.z) * t};
    return glm::normalize(q);
}

float AngleBetween(Quat a, Quat b) {
    // From the chords between the two unit quaternions, not from the arc cosine of their dot
    // product: near 1 the arc cosine turns the dot's last bit into hundredths of a degree, so a
    // rounding difference between CPUs looked like a turn. q and -q are the same rotation, so
    // the shorter chord is the one that counts.
    const Quat u = glm::normalize(a), v = glm::normalize(b);
    const float apart = glm::length(Vec4(u.x - v.x, u.y - v.y, u.z - v.z, u.w - v.w));
    const float opposite = glm::length(Vec4(u.x + v.x, u.y + v.y, u.z + v.z, u.w + v.w));
    return glm::degrees(4.0f * std::atan2(std::min(apart, opposite), std::max(apart, opposite)));
}

Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * Clamp01(t); }

bool Approximately(float a, float b) {
    const float tolerance = std::max(1e-6f * std::max(std::abs(a), std::abs(b)),
                                     8.0f * std::numeric_limits<float>::denorm_min());
    return std::abs(b - a) < tolerance;
}

}  // namespace ls
