/*
 * Resamples a rectangle of a 32-bit picture in two passes, first across and then down.
 * axisWeights() works out, for each axis on its own, which source pixels feed each target pixel
 * and with what fixed-point share. The horizontal pass writes 16-bit intermediate rows for just
 * the span of source rows the target uses, and the vertical pass blends those rows into the
 * target. Because each set of weights sums exactly to `one`, a flat colour keeps its value.
 */
#include "media/image/AreaScaler.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace korvel {

namespace {

// Sized for 32-bit sums: the vertical pass reaches at most 65280 * 16384 = 1069547520, below the
// limit of 2147483647.
constexpr int weightBits = 14;
constexpr int one = 1 << weightBits;
// The horizontal pass keeps this many bits below the 8 of a colour value.
constexpr int extraBits = 8;

// For every target index along one axis: the first source index and its weights (summing to
// `one`), `taps` per index, unused ones zero.
struct AxisWeights {
    int taps = 0;
    std::vector<int> first;
    std::vector<std::int32_t> weights;
};

AxisWeights axisWeights(double start, double length, int count, int sourceSize)
{
    const double scale = length / count;
    const int lo = std::clamp(int(std::floor(start)), 0, sourceSize - 1);
    // At least one source pixel stays in [lo, hi), so the clamps to hi - 1 below have a valid
    // range.
    const int hi = std::clamp(int(std::ceil(start + length)), lo + 1, sourceSize);
    AxisWeights a;
    // A span of 2.5 pixels can touch four of them, as 0.75 to 3.25 touches 0, 1, 2 and 3, hence
    // the extra tap. Enlarging mixes two neighbours.
    a.taps = scale >= 1 ? int(std::ceil(scale)) + 1 : 2;
    a.first.resize(std::size_t(count));
    a.weights.assign(std::size_t(count) * a.taps, 0);
    std::vector<double> w(std::size_t(a.taps));
    for (int i = 0; i < count; ++i) {
        std::fill(w.begin(), w.end(), 0.0);
        int first;
        if (scale >= 1) {
            const double s = start + i * scale, e = s + scale;
            first = std::clamp(int(std::floor(s)), lo, hi - 1);
            for (int t = 0; t < a.taps && first + t < hi; ++t) {
                const int k = first + t;
                // The overlap of target span [s, e) with source pixel [k, k + 1). With start 0,
                // length 10 and count 4, index 1 spans 2.5 to 5, so pixels 2, 3 and 4 get 0.5, 1
                // and 1.
                w[t] = std::max(0.0, std::min(e, k + 1.0) - std::max(s, double(k)));
            }
        } else {
            // Halves convert between pixel centres and edges. Two pixels enlarged to four give c =
            // 0.25 for index 1, so weights 0.75 and 0.25.
            const double c = start + (i + 0.5) * scale - 0.5;
            const double k0 = std::floor(c);
            const double f = c - k0;
            const int left = std::clamp(int(k0), lo, hi - 1), right = std::clamp(int(k0) + 1, lo, hi - 1);
            // Steps back at the right edge so that both taps stay below hi; if only one pixel is
            // available, first is lo.
            first = std::min(left, std::max(lo, hi - 2));
            // Added, not assigned, because at an edge left and right clamp to the same pixel,
            // which must then receive the full weight.
            w[left - first] += 1 - f;
            w[right - first] += f;
        }
        double sum = 0;
        for (double x : w)
            sum += x;
        // Without any overlap the first pixel takes all the weight, which avoids a division by
        // zero.
        if (!(sum > 0)) {
            w[0] = 1;
            sum = 1;
        }
        std::int32_t* out = a.weights.data() + std::size_t(i) * a.taps;
        int total = 0, largest = 0;
        for (int t = 0; t < a.taps; ++t) {
            out[t] = std::int32_t(std::lround(w[t] / sum * one));
            total += out[t];
            if (out[t] > out[largest])
                largest = t;
        }
        // Rounding can miss the total by a little: shares 0.2, 0.4 and 0.4 become 3277, 6554 and
        // 6554, which is 1 too many, so the largest drops to 6553. There the correction shows
        // least.
        out[largest] += one - total;
        a.first[std::size_t(i)] = first;
    }
    return a;
}

} // namespace

void scaleArea(const QImage& image, const QRectF& source, QImage& target)
{
    const int outW = target.width(), outH = target.height();
    // The target is left untouched in these cases.
    if (image.isNull() || outW <= 0 || outH <= 0 || source.isEmpty())
        return;
    const AxisWeights xs = axisWeights(source.x(), source.width(), outW, image.width());
    const AxisWeights ys = axisWeights(source.y(), source.height(), outH, image.height());
    int rowLo = image.height(), rowHi = 0;
    for (int j = 0; j < outH; ++j) {
        rowLo = std::min(rowLo, ys.first[j]);
        rowHi = std::max(rowHi, std::min(ys.first[j] + ys.taps, image.height()));
    }

    // Horizontal pass over the rows the target needs, three channels each, with extra precision.
    const int rowCount = rowHi - rowLo;
    const std::size_t rowLength = std::size_t(outW) * 3;
    std::vector<std::uint16_t> rows(std::size_t(rowCount) * rowLength);
    for (int r = 0; r < rowCount; ++r) {
        const uchar* src = image.constScanLine(rowLo + r);
        std::uint16_t* dst = rows.data() + std::size_t(r) * rowLength;
        for (int i = 0; i < outW; ++i) {
            const std::int32_t* w = xs.weights.data() + std::size_t(i) * xs.taps;
            const uchar* p = src + std::size_t(xs.first[i]) * 4;
            // The taps can reach past the row's last pixel; those weights are zero, but the pixels
            // must not be read.
            const int taps = std::min(xs.taps, image.width() - xs.first[i]);
            std::int32_t b = 0, g = 0, red = 0;
            for (int t = 0; t < taps; ++t, p += 4) {
                b += p[0] * w[t];
                g += p[1] * w[t];
                red += p[2] * w[t];
            }
            constexpr int shift = weightBits - extraBits, round = 1 << (shift - 1);
            // A full 255 becomes 255 * 16384 >> 6 = 65280, which fits 16 bits.
            dst[i * 3] = std::uint16_t((b + round) >> shift);
            dst[i * 3 + 1] = std::uint16_t((g + round) >> shift);
            dst[i * 3 + 2] = std::uint16_t((red + round) >> shift);
        }
    }

    // Vertical pass, a whole target row at a time.
    std::vector<std::int32_t> sums(rowLength);
    for (int j = 0; j < outH; ++j) {
        std::fill(sums.begin(), sums.end(), 0);
        const std::int32_t* w = ys.weights.data() + std::size_t(j) * ys.taps;
        const int taps = std::min(ys.taps, image.height() - ys.first[j]);
        for (int t = 0; t < taps; ++t) {
            if (w[t] == 0)
                continue;
            // `rows` begins at source row rowLo, so that offset is taken off.
            const std::uint16_t* src = rows.data() + std::size_t(ys.first[j] + t - rowLo) * rowLength;
            const std::int32_t wt = w[t];
            for (std::size_t k = 0; k < rowLength; ++k)
                sums[k] += src[k] * wt;
        }
        uchar* out = target.scanLine(j);
        constexpr int shift = weightBits + extraBits, round = 1 << (shift - 1);
        for (int i = 0; i < outW; ++i) {
            // The shift of 22 removes both the weight bits and the extra bits: 65280 * 16384 >> 22
            // is 255 again.
            out[i * 4] = uchar(std::clamp((sums[i * 3] + round) >> shift, 0, 255));
            out[i * 4 + 1] = uchar(std::clamp((sums[i * 3 + 1] + round) >> shift, 0, 255));
            out[i * 4 + 2] = uchar(std::clamp((sums[i * 3 + 2] + round) >> shift, 0, 255));
            out[i * 4 + 3] = 255;
        }
    }
}

} // namespace korvel
