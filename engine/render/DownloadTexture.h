// Downloading a PNG or JPEG image and decoding it (on the web worker, with stb)
// into a Texture delivered on the main thread.
#pragma once

#include "engine/net/WebRequest.h"
#include "engine/render/Texture.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace korveld {

// Widest and tallest image accepted, in pixels: 4096 x 4096 RGBA8 is 64 MiB.
inline constexpr int kMaxTextureDimension = 4096;

// texture is empty unless result.result is Success; on Success result.body is
// emptied (the pixels replace it), on failure it keeps what was received.
using TextureCallback = std::function<void(WebResult result, Texture texture)>;

// More than maxBytes downloaded aborts the transfer (DataProcessingError); so does
// a body that is not a PNG or JPEG, fails to decode, or is wider or taller than
// maxDimension. Goes through WebClient::Default() unless a client is given.
// Picture addresses come from downloaded documents, so only http and https are
// fetched, whatever the client's defaults allow: a file:// address fails at once.
WebRequest DownloadTexture(const std::string& url, size_t maxBytes, TextureCallback callback);
WebRequest DownloadTexture(WebClient& client, const std::string& url, size_t maxBytes, TextureCallback callback,
                           int maxDimension = kMaxTextureDimension);

// Decodes PNG or JPEG bytes into out. On failure returns false, leaves out empty
// and says why in error. Safe on any thread.
bool DecodeTexture(std::string_view bytes, int maxDimension, Texture& out, std::string& error);

}  // namespace korveld
