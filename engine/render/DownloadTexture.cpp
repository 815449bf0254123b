/*
 * Fetches an image through a web client and turns it into RGBA pixels. The request carries two
 * functions that share one Texture: the processor decodes the body into it, then the delivery
 * moves it on to the caller's callback. DecodeTexture also works alone, and goes from cheap checks
 * to costly work: signature, byte count, header dimensions, then pixels.
 */
#include "engine/render/DownloadTexture.h"

#include <stb_image.h>

#include <climits>
#include <cstring>
#include <memory>

namespace korveld {
namespace {

bool StartsWith(std::string_view bytes, const unsigned char* magic, size_t n) {
    // The size test comes first so that memcmp never reads past the end of a short or empty body.
    return bytes.size() >= n && std::memcmp(bytes.data(), magic, n) == 0;
}

bool IsPngOrJpeg(std::string_view bytes) {
    static const unsigned char png[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    static const unsigned char jpeg[] = {0xff, 0xd8, 0xff};
    return StartsWith(bytes, png, sizeof png) || StartsWith(bytes, jpeg, sizeof jpeg);
}

std::string StbReason() {
    const char* reason = stbi_failure_reason();
    // A std::string must not be built from a null pointer, so null gets a text of its own.
    return reason ? reason : "unknown reason";
}

}  // namespace

bool DecodeTexture(std::string_view bytes, int maxDimension, Texture& out, std::string& error) {
    // Cleared before any check, so every failing return leaves it empty even when the caller
    // passes a used texture.
    out = Texture{};
    // stb reads every format it knows; only the two the game ships are accepted.
    if (!IsPngOrJpeg(bytes)) {
        error = "not a PNG or JPEG image (" + std::to_string(bytes.size()) + " bytes)";
        return false;
    }
    // stb takes the length as an int; a larger size would not survive the cast below.
    if (bytes.size() > static_cast<size_t>(INT_MAX)) {
        error = "image of " + std::to_string(bytes.size()) + " bytes is too large to decode";
        return false;
    }
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int length = static_cast<int>(bytes.size());
    int width = 0, height = 0, channels = 0;
    // The header is checked first so an oversized image is refused before its pixels are allocated.
    if (!stbi_info_from_memory(data, length, &width, &height, &channels)) {
        error = "cannot read the image header: " + StbReason();
        return false;
    }
    if (width <= 0 || height <= 0 || width > maxDimension || height > maxDimension) {
        error = "image is " + std::to_string(width) + "x" + std::to_string(height) + " pixels; the limit is " +
                std::to_string(maxDimension) + " on each side";
        return false;
    }
    // The final 4 makes stb return four channels whatever the file holds; channels still receives
    // the file's own count, so it must not be used to size the copy. The deleter frees the pixels
    // even if the copy throws.
    std::unique_ptr<stbi_uc, void (*)(void*)> pixels(stbi_load_from_memory(data, length, &width, &height, &channels, 4),
                                                     &stbi_image_free);
    if (!pixels) {
        error = "cannot decode the image: " + StbReason();
        return false;
    }
    out.width = width;
    out.height = height;
    // Widened before multiplying, since an int could overflow under a generous maxDimension: 32768
    // x 32768 x 4 is 4294967296 bytes.
    out.rgba.assign(pixels.get(), pixels.get() + static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    return true;
}

WebRequest DownloadTexture(const std::string& url, size_t maxBytes, TextureCallback callback) {
    return DownloadTexture(WebClient::Default(), url, maxBytes, std::move(callback));
}

WebRequest DownloadTexture(WebClient& client, const std::string& url, size_t maxBytes, TextureCallback callback,
                           int maxDimension) {
    WebRequestSettings settings = client.Defaults();
    settings.maxBodyBytes = maxBytes;
    settings.allowFileAddresses = false;
    // Written on the worker by the processor, read on the main thread by the
    // delivery: the queue's lock orders the two.
    auto texture = std::make_shared<Texture>();
    BodyProcessor decode = [texture, maxDimension](WebResult& result) {
        std::string error;
        if (!DecodeTexture(result.body, maxDimension, *texture, error)) {
            // Marking the result as failed is also what makes the delivery hand over an empty
            // texture.
            result.result = WebResult::DataProcessingError;
            result.error = std::move(error);
            return;
        }
        result.body = std::string();
    };
    WebCallback deliver = [texture, callback = std::move(callback)](WebResult result) {
        if (!callback) return;
        // The outcome is read here, before result is moved from in the call below.
        Texture pixels = result.result == WebResult::Success ? std::move(*texture) : Texture{};
        callback(std::move(result), std::move(pixels));
    };
    return client.Get(url, settings, std::move(deliver), std::move(decode));
}

}  // namespace korveld
