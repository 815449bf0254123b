// One cross-promotion list of the publisher's other games: downloads, once at
// start and independently, the links document, the names document and the
// icon pictures (one at a time, in order, decoded and size-limited), and
// keeps whatever arrives. The editor's links are the fallback while the
// links document has not arrived. Failed downloads are logged, not retried.
#pragma once

#include "engine/net/WebRequest.h"
#include "engine/ui/Image.h"

#include <string>
#include <vector>

namespace korveld {

class JsonParsing : public Component {
public:
    int customPrmotionalListNo = 0;                            // held only
    Ref<GameObject> customCrossPromotionalReferenceContainer;  // held only
    std::string ServerUrlForLinks;
    std::string ServerUrlForNameAndDescription;
    std::string Game1UrlWithoutInternet, Game2UrlWithoutInternet, Game3UrlWithoutInternet, Game4UrlWithoutInternet,
        Game5UrlWithoutInternet;
    std::vector<std::string> GameImagesURLs;
    std::vector<Ref<Image>> GameImageArray;
    Ref<GameObject> IconObject;
    std::string GenaricURL;
    std::vector<std::string> gameNames = std::vector<std::string>(4);
    std::vector<std::string> gameDescriptions = std::vector<std::string>(4);

    // Pictures larger than this are refused (bytes, and pixels on a side).
    static constexpr size_t kMaxIconBytes = 2 * 1024 * 1024;
    static constexpr int kMaxIconPixels = 1024;

    void Start() override;
    void OnDestroy() override;
    void showIcons();
    void HideIcons();
    void ShowGame();
    void DownloadImagesHandler();
    void ChangeGame1();
    void ChangeGame2();
    void ChangeGame3();
    void ChangeGame4();
    void ChangeGame5();
    void EnableDisableImages(int index);
    // Game n's link (1 to 5).
    const std::string& GameUrl(int n) const;

    static void Describe(ComponentType<JsonParsing>& t);

private:
    Sequence Links();
    Sequence Names();
    Sequence Images();
    void ChangeGame(int n);
    std::vector<WebRequest> requests_;
};

}  // namespace korveld
