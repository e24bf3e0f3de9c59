#pragma once
// Vectors and rotations of the game world: +z forward, +x right, +y up; angles in degrees.
#define GLM_FORCE_XYZW_ONLY
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace ls {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Color&) const = default;
};

inline constexpr Vec3 kForward{0, 0, 1};
inline constexpr Vec3 kRight{1, 0, 0};
inline constexpr Vec3 kUp{0, 1, 0};
inline const Quat kIdentityQuat{1, 0, 0, 0};

// Rotation of Euler angles in degrees, applied about z, then x, then y.
Quat Euler(Vec3 degrees);
inline Quat Euler(float x, float y, float z) { return Euler(Vec3{x, y, z}); }
// The z-x-y Euler angles in degrees (each in [0, 360)) of a rotation.
Vec3 EulerAngles(Quat q);
// Rotation of `degrees` about `axis` (need not be unit length).
Quat AngleAxis(float degrees, Vec3 axis);
// Normalised linear interpolation of rotations, taking the short way; t is clamped to 0..1.
Quat Nlerp(Quat from, Quat to, float t);
// Rotation angle in degrees between two rotations.
float AngleBetween(Quat a, Quat b);
// Linear interpolation of vectors with t clamped to 0..1.
Vec3 Lerp(Vec3 a, Vec3 b, float t);
float Clamp01(float v);
// Whether two floats are equal but for rounding: they differ by less than a millionth of the
// larger magnitude, or, near zero, by less than 8 of the smallest positive float.
bool Approximately(float a, float b);

}  // namespace ls
