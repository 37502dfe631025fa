/*
 * Builds new 4x4 matrices from existing ones, leaving the inputs untouched. The four arithmetic
 * functions differ only in the lambda they hand to EachElement, which visits the elements row by
 * row. HouseholderReflection combines the outer product, the scaling and the subtraction into one
 * reflection matrix.
 */
#include "utility/values/matrix_utils.h"

namespace Corvel::Utils {

namespace {

template <typename F>
Engine::Matrix4x4 EachElement(const Engine::Matrix4x4& a, const Engine::Matrix4x4& b, F f) {
    Engine::Matrix4x4 out;
    for (int32_t row = 0; row < 4; ++row) {
        for (int32_t column = 0; column < 4; ++column) out(row, column) = f(a(row, column), b(row, column));
    }
    return out;
}

}  // namespace

Engine::Matrix4x4 MatrixUtils::MutiplyByNumber(const Engine::Matrix4x4& matrix, float number) {
    // EachElement wants two matrices, so the same one is passed twice and the lambda ignores its
    // second argument.
    return EachElement(matrix, matrix, [&](float value, float) { return value * number; });
}

Engine::Matrix4x4 MatrixUtils::DivideByNumber(const Engine::Matrix4x4& matrix, float number) {
    return EachElement(matrix, matrix, [&](float value, float) { return value / number; });
}

Engine::Matrix4x4 MatrixUtils::Plus(const Engine::Matrix4x4& matrix, const Engine::Matrix4x4& matrixToAdding) {
    return EachElement(matrix, matrixToAdding, [](float a, float b) { return a + b; });
}

Engine::Matrix4x4 MatrixUtils::Minus(const Engine::Matrix4x4& matrix, const Engine::Matrix4x4& matrixToMinus) {
    return EachElement(matrix, matrixToMinus, [](float a, float b) { return a - b; });
}

Engine::Matrix4x4 MatrixUtils::MultiplyVectorsTransposed(const Engine::Vector4& vector,
                                                         const Engine::Vector4& transposeVector) {
    Engine::Matrix4x4 out;
    for (int32_t row = 0; row < 4; ++row) {
        for (int32_t column = 0; column < 4; ++column) out(row, column) = vector[row] * transposeVector[column];
    }
    return out;
}

Engine::Matrix4x4 MatrixUtils::HouseholderReflection(const Engine::Matrix4x4& matrix4X4,
                                                     const Engine::Vector3& planeNormal) {
    const float length = planeNormal.magnitude();
    // The formula below reflects only for a unit normal. A near-zero one becomes the zero vector,
    // which makes `p` zero and `h` the identity, so the input comes back unchanged.
    const Engine::Vector3 n = length > 1e-5f ? planeNormal / length : Engine::Vector3::zero;
    const Engine::Vector4 column(n.x, n.y, n.z, 0.0f);
    const Engine::Matrix4x4 p = MultiplyVectorsTransposed(column, column);
    // H = I - 2 * n * nT. A normal of (0, 2, 0) becomes (0, 1, 0), leaving `h` as the identity
    // with -1 at (1, 1). The zero fourth component of `column` keeps the last row and column those
    // of the identity.
    const Engine::Matrix4x4 h = Minus(Engine::Matrix4x4::identity, MutiplyByNumber(p, 2.0f));
    return h * matrix4X4;
}

}  // namespace Corvel::Utils
