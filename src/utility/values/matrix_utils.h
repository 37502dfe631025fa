#pragma once

#include "engine/math/matrix4x4.h"
#include "engine/math/vector3.h"
#include "engine/math/vector4.h"

namespace Corvel::Utils {

// Element-wise arithmetic on 4x4 matrices and a reflection across a plane.
class MatrixUtils {
public:
    MatrixUtils() = delete;

    static Engine::Matrix4x4 MutiplyByNumber(const Engine::Matrix4x4& matrix, float number);
    static Engine::Matrix4x4 DivideByNumber(const Engine::Matrix4x4& matrix, float number);
    static Engine::Matrix4x4 Plus(const Engine::Matrix4x4& matrix, const Engine::Matrix4x4& matrixToAdding);
    static Engine::Matrix4x4 Minus(const Engine::Matrix4x4& matrix, const Engine::Matrix4x4& matrixToMinus);
    // The outer product: element (i, j) is vector[i] * transposeVector[j].
    static Engine::Matrix4x4 MultiplyVectorsTransposed(const Engine::Vector4& vector,
                                                       const Engine::Vector4& transposeVector);
    // H * matrix4X4, H reflecting across the plane through the origin with normal
    // `planeNormal` (a normal shorter than 1e-5 reflects nothing).
    static Engine::Matrix4x4 HouseholderReflection(const Engine::Matrix4x4& matrix4X4,
                                                   const Engine::Vector3& planeNormal);
};

}  // namespace Corvel::Utils
