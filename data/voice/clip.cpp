// Voice clip processing: trimming, loudness, VOC output.
#include "data/voice/clip.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>

namespace data {

std::vector<double> read_sound(const std::string& path, int& rate) {
    SF_INFO info{};
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    // On this path `rate` keeps the caller's value.
    if (!f) return {};
    std::vector<double> frames(size_t(info.frames) * info.channels);
    const sf_count_t got = sf_readf_double(f, frames.data(), info.frames);
    sf_close(f);
    // Sized by the frames actually read, which may be fewer than the header announced; a negative
    // count becomes none.
    std::vector<double> mono(size_t(std::max<sf_count_t>(got, 0)));
    for (size_t i = 0; i < mono.size(); ++i) {
        double s = 0;
        for (int c = 0; c < info.channels; ++c)
            s += frames[i * info.channels + c];
        // The mean, not the sum, keeps the range: 0.5 and -0.1 give 0.2.
        mono[i] = s / info.channels;
    }
    rate = info.samplerate;
    return mono;
}

std::vector<double> trim_silence(const std::vector<double>& in, int lead, int tail) {
    double peak = 0;
    for (double s : in)
        peak = std::max(peak, std::abs(s));
    // Empty input also leaves the peak at 0, so size() - 1 below cannot wrap.
    if (peak == 0) return {};
    const double floor = peak * 0.02;
    size_t first = 0, last = in.size() - 1;
    while (first < in.size() && std::abs(in[first]) < floor)
        ++first;
    while (last > first && std::abs(in[last]) < floor)
        --last;
    // Compared before subtracting, since size_t would wrap: with lead 120, first 500 gives 380 and
    // first 100 gives 0.
    const size_t a = first > size_t(lead) ? first - lead : 0;
    const size_t b = std::min(in.size(), last + 1 + tail);
    std::vector<double> out(in.begin() + a, in.begin() + b);
    // At most half the length, so the two fades never overlap; a single sample gets none.
    const size_t fade = std::min<size_t>(out.size() / 2, 60); // about 5 ms
    for (size_t i = 0; i < fade; ++i) {
        const double g = double(i) / fade;
        out[i] *= g;
        out[out.size() - 1 - i] *= g;
    }
    return out;
}

void normalise(std::vector<double>& samples, double peak) {
    double high = 0;
    for (double s : samples)
        high = std::max(high, std::abs(s));
    // Silence stays as it is, which avoids dividing by zero.
    if (high == 0) return;
    for (double& s : samples)
        s *= peak / high;
}

void pad_silence(std::vector<double>& samples, int n) {
    samples.insert(samples.begin(), size_t(n), 0.0);
    samples.insert(samples.end(), size_t(n), 0.0);
}

bool write_voc(const std::string& path, const std::vector<double>& samples) {
    SF_INFO info{};
    info.samplerate = voc_rate;
    info.channels = 1;
    info.format = SF_FORMAT_VOC | SF_FORMAT_PCM_U8;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!f) return false;
    // rounded to 8 bits here, so that libsndfile's conversion (top byte + 128) is exact
    std::vector<short> pcm(samples.size());
    for (size_t i = 0; i < samples.size(); ++i) {
        // Scaling by 127 keeps both ends in range: 1.0 is stored as byte 255, 0 as 128 and -1.0 as
        // 1.
        const long v = std::lround(std::clamp(samples[i], -1.0, 1.0) * 127.0);
        pcm[i] = static_cast<short>(v * 256);
    }
    const bool ok = sf_write_short(f, pcm.data(), static_cast<sf_count_t>(pcm.size())) ==
                    static_cast<sf_count_t>(pcm.size());
    // sf_close comes first so that the file is closed even after a short write.
    return sf_close(f) == 0 && ok;
}

} // namespace data
