// Writes camera-like test photos for the photo benchmark: a smooth scene with sensor noise,
// 4000×3000, JPEG quality 90, 4:2:0, every fourth one stored on its side with EXIF orientation 6
// (as a phone held upright stores it).
//   korvel-make-photos OUT_DIR [COUNT]
#include <turbojpeg.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int longSide = 4000, shortSide = 3000;

// The 32 bytes that go between the first two bytes of a JPEG and the rest, after a four-byte
// segment header that main writes.
std::vector<unsigned char> exifOrientation6()
{
    // "Exif\0\0", big-endian TIFF header, one directory with the orientation entry.
    return { 'E', 'x', 'i', 'f', 0, 0, 'M', 'M', 0, 42, 0, 0, 0, 8, 0, 1, 0x01, 0x12, 0, 3, 0, 0, 0, 1, 0, 6, 0, 0, 0,
        0, 0, 0 };
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: korvel-make-photos OUT_DIR [COUNT]\n");
        return 2;
    }
    const std::string dir = argv[1];
    const int count = argc > 2 ? std::stoi(argv[2]) : 50;
    tjhandle tj = tjInitCompress();
    // The fixed seed gives the same noise on each run. The generator carries on from picture to
    // picture, so a smaller COUNT yields the first pictures of a larger one.
    std::mt19937 random(4410);
    std::normal_distribution<float> noise(0, 10);
    for (int n = 0; n < count; ++n) {
        // True for n = 3, 7, 11 and so on, which become IMG_0004, IMG_0008 and IMG_0012.
        const bool onItsSide = n % 4 == 3;
        const int w = onItsSide ? shortSide : longSide, h = onItsSide ? longSide : shortSide;
        std::vector<unsigned char> rgb(std::size_t(w) * h * 3);
        // Shifts the waves, so that no two neighbouring pictures show the same scene.
        const float phase = float(n) * 0.7f;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const float u = float(x) / w, v = float(y) / h;
                const float scene[3] = { 120 + 80 * std::sin(6 * u + phase) * std::cos(4 * v),
                    110 + 70 * std::cos(5 * v - phase), 100 + 60 * std::sin(3 * (u + v) + phase) };
                // One sample shared by the three channels varies the brightness; the weaker sample
                // added to each channel below varies the colour.
                const float grain = noise(random);
                unsigned char* p = &rgb[(std::size_t(y) * w + x) * 3];
                for (int c = 0; c < 3; ++c) {
                    const float value = scene[c] + grain + noise(random) * 0.3f;
                    // Clamped before the cast, because converting a float outside 0 to 255 to
                    // unsigned char is undefined.
                    p[c] = (unsigned char)(value < 0 ? 0 : value > 255 ? 255 : value);
                }
            }
        }
        unsigned char* jpeg = nullptr;
        unsigned long size = 0;
        // The zero pitch means rows packed without padding, w * 3 bytes each. With a null buffer
        // the library allocates the output, which is why tjFree releases it.
        if (tjCompress2(tj, rgb.data(), w, 0, h, TJPF_RGB, &jpeg, &size, TJSAMP_420, 90, 0) != 0) {
            std::fprintf(stderr, "%s\n", tjGetErrorStr2(tj));
            return 1;
        }
        char name[64];
        std::snprintf(name, sizeof name, "/IMG_%04d.jpg", n + 1);
        FILE* f = std::fopen((dir + name).c_str(), "wb");
        if (!f)
            return 1;
        std::fwrite(jpeg, 1, 2, f); // SOI
        if (onItsSide) {
            const auto exif = exifOrientation6();
            // A segment's length counts its own two bytes but not the marker: 32 + 2 = 34, written
            // high byte first as 0x00 0x22.
            const unsigned length = unsigned(exif.size()) + 2;
            const unsigned char app1[4] = { 0xFF, 0xE1, (unsigned char)(length >> 8), (unsigned char)(length & 0xFF) };
            std::fwrite(app1, 1, 4, f);
            std::fwrite(exif.data(), 1, exif.size(), f);
        }
        // Skips the two bytes already written, so that the EXIF segment sits directly after them.
        std::fwrite(jpeg + 2, 1, size - 2, f);
        std::fclose(f);
        tjFree(jpeg);
    }
    tjDestroy(tj);
    return 0;
}
