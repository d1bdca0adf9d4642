/*
 * Turns WAV bytes into immutable 16-bit clips and writes clips back out as WAV. Loading goes from
 * loadWav(), which reads the whole file into memory, to parseWav(), which walks the chunks first
 * and checks and converts the samples only once both format and data are known. Failures fill in
 * the caller's error and yield null or false. Saving goes through toWav() and a temporary file
 * that is renamed over the target.
 */
#include "platform/audio/AudioClip.h"

#include <atomic>
#include <cstring>
#include <fstream>
#include <iterator>

namespace eng {

namespace {

// Counting starts at 1, so 0 stays the id of a default-constructed clip. The counter is atomic, so
// clips built on different threads still get different ids.
std::atomic<uint64_t> nextClipId{1};

// The top byte is widened to unsigned before its shift; as a plain int, a byte of 0x80 or more
// would be shifted into the sign bit.
uint32_t readU32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t readU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

void putU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void putU16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

std::shared_ptr<const AudioClip> fail(AudioClipError& error, const std::string& file, std::string reason) {
    error = {file, std::move(reason)};
    return nullptr;
}

} // namespace

AudioClip::AudioClip(std::string name, int sampleRate, int channels, std::vector<int16_t> samples)
    : name_(std::move(name)), sampleRate_(sampleRate), channels_(channels), samples_(std::move(samples)),
      id_(nextClipId++) {}

std::shared_ptr<const AudioClip> AudioClip::loadWav(const std::filesystem::path& path, AudioClipError& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return fail(error, path.string(), "cannot open file");
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return parseWav(bytes, path.string(), error);
}

std::shared_ptr<const AudioClip> AudioClip::parseWav(const std::vector<uint8_t>& bytes, const std::string& file,
                                                     AudioClipError& error) {
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return fail(error, file, "not a RIFF/WAVE file");
    int channels = 0, rate = 0, bits = 0;
    bool haveFormat = false;
    const uint8_t* data = nullptr;
    std::size_t dataSize = 0;
    std::size_t pos = 12;
    // Chunk sizes come from the file: every one is checked against the bytes actually left.
    while (pos + 8 <= bytes.size()) {
        // A chunk is a 4-byte tag, a 4-byte little-endian size and then the payload, so payload
        // offset 0 is chunk + 8. The loop condition guarantees that the eight header bytes exist,
        // which also keeps the subtraction for `left` from wrapping.
        const uint8_t* chunk = bytes.data() + pos;
        uint32_t size = readU32(chunk + 4);
        std::size_t left = bytes.size() - pos - 8;
        if (size > left) {
            // Streaming writers leave a placeholder size on the data chunk; take what is there.
            if (std::memcmp(chunk, "data", 4) == 0)
                size = static_cast<uint32_t>(left);
            else
                return fail(error, file, "chunk runs past the end of the file");
        }
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (size < 16)
                return fail(error, file, "format chunk too short");
            uint16_t format = readU16(chunk + 8);
            channels = readU16(chunk + 10);
            // A rate too large for int turns negative here and is turned away by the range check
            // after the loop.
            rate = static_cast<int>(readU32(chunk + 12));
            bits = readU16(chunk + 22);
            // 0xFFFE (extensible) carries plain PCM in its sub-format for 8/16-bit files.
            if (format != 1 && format != 0xFFFE)
                return fail(error, file, "not PCM (format " + std::to_string(format) + ")");
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            data = chunk + 8;
            dataSize = size;
        }
        // Payloads are padded to an even length and the stored size leaves the pad byte out: a
        // size of 5 advances by 8 + 5 + 1 = 14. At the end of the file this may step one past the
        // last byte, which just ends the loop.
        pos += 8 + size + (size & 1);
    }
    if (!haveFormat)
        return fail(error, file, "no format chunk");
    if (!data)
        return fail(error, file, "no data chunk");
    // The values are checked after the walk, when the format chunk has been seen wherever it
    // stood. The channel check also keeps the modulo below from dividing by zero.
    if (channels < 1 || channels > 2)
        return fail(error, file, "unsupported channel count " + std::to_string(channels));
    if (rate < 1000 || rate > 384000)
        return fail(error, file, "unsupported sample rate " + std::to_string(rate));
    if (bits != 8 && bits != 16)
        return fail(error, file, "unsupported sample size " + std::to_string(bits) + " bits");

    std::vector<int16_t> samples;
    if (bits == 16) {
        // The division drops an odd last byte, so the two-byte reads stay inside the chunk.
        samples.resize(dataSize / 2);
        for (std::size_t i = 0; i < samples.size(); ++i)
            samples[i] = static_cast<int16_t>(readU16(data + 2 * i));
    } else {
        samples.resize(dataSize);
        // 8-bit WAV samples are unsigned with silence at 128, so they are centred and then scaled:
        // 0 becomes -32768, 128 becomes 0 and 255 becomes 32512.
        for (std::size_t i = 0; i < dataSize; ++i)
            samples[i] = static_cast<int16_t>((static_cast<int>(data[i]) - 128) * 256);
    }
    // Drops a trailing incomplete frame: 5 stereo samples become 4, so each left sample keeps its
    // right one.
    samples.resize(samples.size() - samples.size() % static_cast<std::size_t>(channels));
    std::string name = std::filesystem::path(file).stem().string();
    return std::make_shared<const AudioClip>(std::move(name), rate, channels, std::move(samples));
}

std::vector<uint8_t> AudioClip::toWav() const {
    std::vector<uint8_t> out;
    uint32_t dataBytes = static_cast<uint32_t>(samples_.size() * 2);
    out.reserve(44 + dataBytes);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out its own tag and size field, hence 44 - 8 = 36 header bytes. Three
    // stereo frames give 12 data bytes, a stored size of 48 and a 56-byte file.
    putU32(out, 36 + dataBytes);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    putU32(out, 16);
    putU16(out, 1);
    putU16(out, static_cast<uint16_t>(channels_));
    putU32(out, static_cast<uint32_t>(sampleRate_));
    // Bytes per second, then bytes per frame: 44100 Hz stereo gives 176400 and 4.
    putU32(out, static_cast<uint32_t>(sampleRate_ * channels_ * 2));
    putU16(out, static_cast<uint16_t>(channels_ * 2));
    putU16(out, 16);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    putU32(out, dataBytes);
    for (int16_t s : samples_)
        putU16(out, static_cast<uint16_t>(s));
    return out;
}

bool AudioClip::saveWav(const std::filesystem::path& path, AudioClipError& error) const {
    std::vector<uint8_t> bytes = toWav();
    std::filesystem::path tmp = path;
    tmp += ".tmp";
    {
        // The inner scope closes the stream before the rename. Until that rename an existing file
        // at `path` is untouched, so a failed write does not damage it.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) {
            error = {path.string(), "cannot create file"};
            return false;
        }
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out.flush()) {
            error = {path.string(), "write failed"};
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(tmp, path, ec);
    if (ec) {
        error = {path.string(), "cannot rename into place: " + ec.message()};
        return false;
    }
    return true;
}

} // namespace eng
