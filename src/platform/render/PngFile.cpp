/*
 * Encodes a surface as PNG in memory, then writes the bytes out through stdio. savePng builds an
 * SDL stream on its own stack, whose callbacks reach one Growing buffer through the stream's user
 * pointer. The file is opened only after encoding has succeeded, so a failed encoding leaves a
 * file already there untouched.
 */
#include "platform/render/PngFile.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace engine {

namespace {

// An SDL stream that only grows a byte buffer, for the encoder to write into.
struct Growing {
    std::vector<unsigned char> bytes;
    // Where the next write goes; a seek may put it past the end of `bytes`.
    Sint64 at = 0;
};

Growing& growing(SDL_RWops* stream) {
    return *static_cast<Growing*>(stream->hidden.unknown.data1);
}

Sint64 SDLCALL sizeOf(SDL_RWops* stream) {
    return static_cast<Sint64>(growing(stream).bytes.size());
}

Sint64 SDLCALL seekIn(SDL_RWops* stream, Sint64 offset, int whence) {
    Growing& g = growing(stream);
    const Sint64 from = whence == RW_SEEK_SET   ? 0
                        : whence == RW_SEEK_CUR ? g.at
                                                : static_cast<Sint64>(g.bytes.size());
    // SDL_SetError returns -1, which is also how a seek reports failure.
    if (from + offset < 0) return SDL_SetError("seek before the start of a PNG in memory");
    g.at = from + offset;
    return g.at;
}

std::size_t SDLCALL readNothing(SDL_RWops* /*stream*/, void* /*to*/, std::size_t /*size*/,
                                std::size_t /*count*/) {
    SDL_SetError("a PNG in memory is only written");
    return 0;
}

std::size_t SDLCALL writeIn(SDL_RWops* stream, const void* from, std::size_t size,
                            std::size_t count) {
    Growing& g = growing(stream);
    const std::size_t length = size * count;
    const auto end = static_cast<std::size_t>(g.at) + length;
    // Writing after a seek back replaces bytes in place; a gap left by a seek ahead is filled with
    // zeros.
    if (end > g.bytes.size()) g.bytes.resize(end);
    std::memcpy(g.bytes.data() + g.at, from, length);
    g.at = static_cast<Sint64>(end);
    // SDL expects the number of items written, not of bytes.
    return count;
}

// The stream and its buffer are locals of savePng, so there is nothing to free.
int SDLCALL closeNothing(SDL_RWops* /*stream*/) {
    return 0;
}

}  // namespace

bool savePng(SDL_Surface& picture, const std::filesystem::path& file, std::string& error) {
    Growing encoded;
    SDL_RWops stream{};
    stream.size = sizeOf;
    stream.seek = seekIn;
    stream.read = readNothing;
    stream.write = writeIn;
    stream.close = closeNothing;
    stream.type = SDL_RWOPS_UNKNOWN;
    stream.hidden.unknown.data1 = &encoded;
    // The 0 tells SDL_image not to close the stream.
    if (IMG_SavePNG_RW(&picture, &stream, 0) != 0) {
        error = file.string() + ": " + IMG_GetError();
        return false;
    }
    std::FILE* out = std::fopen(file.string().c_str(), "wb");
    if (!out) {
        error = file.string() + ": " + std::strerror(errno);
        return false;
    }
    const bool written =
        std::fwrite(encoded.bytes.data(), 1, encoded.bytes.size(), out) == encoded.bytes.size() &&
        std::fflush(out) == 0;
    // Taken before fclose, which may change errno. The message uses this value if writing failed,
    // and the errno of fclose if only closing did.
    const int writeErrno = errno;
    const bool closed = std::fclose(out) == 0;
    if (written && closed) return true;
    error = file.string() + ": " + std::strerror(written ? errno : writeErrno);
    return false;
}

}  // namespace engine
