/*
 * Scales a bitmap region with a separable Lanczos-3 filter. BuildMapping lists, for each output
 * column and each output row, the source indices and normalised weights. ResampleLanczos3 applies
 * the column mapping to every source row, then the row mapping to that intermediate result. Pixels
 * become premultiplied doubles first so transparent ones carry no colour, and become bytes again
 * with rounding and clamping at the end.
 */
#include "platform/graphics/resampler.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace {

constexpr double kRadius = 3.0;

// Returns sin(πx)/(πx), with its limit 1 at x = 0 to avoid dividing by zero.
double Sinc(double x) {
    if (x == 0)
        return 1;
    double px = std::numbers::pi * x;
    return std::sin(px) / px;
}

double Lanczos3(double x) {
    // The kernel is zero outside (-3, 3).
    return std::abs(x) < kRadius ? Sinc(x) * Sinc(x / kRadius) : 0.0;
}

struct Tap {
    int index;
    double weight;
};
// For every target coordinate, the source coordinates (0..srcSize-1, clamped at the edges) and weights.
struct Mapping {
    std::vector<int> first;  // offset into taps per target coordinate, plus one end marker
    std::vector<Tap> taps;
};

Mapping BuildMapping(int srcSize, int dstSize) {
    Mapping m;
    double scale = static_cast<double>(dstSize) / srcSize;
    // When shrinking, the kernel is widened by 1/scale so each output pixel covers all the source
    // pixels under it; when enlarging it keeps radius 3. For example, 64 to 16 gives a scale of
    // 0.25 and a support of 12 source pixels on each side.
    double filterScale = std::min(scale, 1.0);
    double support = kRadius / filterScale;
    for (int i = 0; i < dstSize; ++i) {
        m.first.push_back(static_cast<int>(m.taps.size()));
        // The centre of output pixel i in source coordinates, aligning pixel centres. For 64 to
        // 16, i = 0 gives 0.5 / 0.25 - 0.5 = 1.5, so j runs from -11 to 14.
        double center = (i + 0.5) / scale - 0.5;
        int lo = static_cast<int>(std::floor(center - support)),
            hi = static_cast<int>(std::ceil(center + support));
        double sum = 0;
        std::size_t begin = m.taps.size();
        for (int j = lo; j <= hi; ++j) {
            double w = Lanczos3((j - center) * filterScale);
            if (w == 0)
                continue;
            // Indices past an edge are clamped, repeating the edge pixel with each tap's own
            // weight.
            m.taps.push_back({std::clamp(j, 0, srcSize - 1), w});
            sum += w;
        }
        // Weights are normalised to sum 1, which keeps a flat colour exactly flat.
        if (sum != 0)
            for (std::size_t k = begin; k < m.taps.size(); ++k)
                m.taps[k].weight /= sum;
    }
    m.first.push_back(static_cast<int>(m.taps.size()));
    return m;
}

using Px = std::array<double, 4>;  // premultiplied a, r, g, b in 0..255

// Negative kernel lobes can push values below 0 or above 255, hence the clamp after rounding.
std::uint8_t ToByte(double v) {
    return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

}  // namespace

Bitmap32 ResampleLanczos3(const Bitmap32& source, int x, int y, int w, int h, int width, int height) {
    if (width < 1 || height < 1 || w < 1 || h < 1)
        return {};
    // Equal sizes take a plain crop, so the result is a bit-exact copy.
    if (w == width && h == height)
        return source.Crop(x, y, w, h);

    std::vector<Px> src(static_cast<std::size_t>(w) * h);
    for (int sy = 0; sy < h; ++sy)
        for (int sx = 0; sx < w; ++sx) {
            Argb p = source.At(x + sx, y + sy);
            // f scales each colour by alpha: red 255 at alpha 128 is stored as 255 x 128/255 =
            // 128.
            double a = AlphaOf(p), f = a / 255.0;
            src[static_cast<std::size_t>(sy) * w + sx] = {a, RedOf(p) * f, GreenOf(p) * f, BlueOf(p) * f};
        }

    Mapping mx = BuildMapping(w, width), my = BuildMapping(h, height);
    // The first pass is horizontal and gives width x h intermediate pixels.
    std::vector<Px> mid(static_cast<std::size_t>(width) * h, Px{});
    for (int sy = 0; sy < h; ++sy)
        for (int dx = 0; dx < width; ++dx) {
            Px acc{};
            for (int t = mx.first[dx]; t < mx.first[dx + 1]; ++t) {
                const Px& s = src[static_cast<std::size_t>(sy) * w + mx.taps[t].index];
                for (int c = 0; c < 4; ++c)
                    acc[c] += s[c] * mx.taps[t].weight;
            }
            mid[static_cast<std::size_t>(sy) * width + dx] = acc;
        }

    Bitmap32 out(width, height);
    for (int dy = 0; dy < height; ++dy)
        for (int dx = 0; dx < width; ++dx) {
            Px acc{};
            for (int t = my.first[dy]; t < my.first[dy + 1]; ++t) {
                // The second pass reads intermediate column dx at the rows the vertical mapping
                // names.
                const Px& s = mid[static_cast<std::size_t>(my.taps[t].index) * width + dx];
                for (int c = 0; c < 4; ++c)
                    acc[c] += s[c] * my.taps[t].weight;
            }
            std::uint8_t a = ToByte(acc[0]);
            if (a == 0)
                continue;  // stays transparent black
            // Colour is divided back by alpha. The clamp keeps the divisor at least 1 when a sum
            // such as 0.6 rounded up to alpha 1.
            double unpremultiply = 255.0 / std::clamp(acc[0], 1.0, 255.0);
            out.Set(dx, dy,
                    MakeArgb(a, ToByte(acc[1] * unpremultiply), ToByte(acc[2] * unpremultiply),
                             ToByte(acc[3] * unpremultiply)));
        }
    return out;
}
