// Matrix text form: rows of four numbers, read until a malformed row or the end.
#include "FuzzInput.h"
#include "core/ByteSource.h"
#include "core/LineTokenizer.h"
#include "core/Matrix4x4.h"

using namespace kinemor;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    MemoryByteSource source(std::span<const unsigned char>(data, size));
    LineTokenizer tokens;
    Matrix4x4 m;
    while (read(m, tokens, source)) {
        Matrix4x4 inverse = m;
        if (invert(inverse))
            multiply(inverse, m);
        (void)transformPoint(m, Vector3{1.0f, 2.0f, 3.0f});
    }
    return 0;
}
