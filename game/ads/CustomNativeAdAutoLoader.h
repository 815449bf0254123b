// The panels that show a cross-promotion list: the small rotating icon
// (CustomNativeAdAutoLoader: each game with a picture for four seconds, the
// others skipped in 0.2 s, late pictures picked up on the next pass; shown
// only while the remote switch allows and the device is online) and the large
// panel with every game, its name and description
// (CustomNativeAdvanceAdAutoLoader). Both copy their list from the shared
// container when enabled and again while pictures are missing.
#pragma once

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <string>
#include <vector>

namespace korveld {

class JsonParsing;

class CrossPromotionLoader : public Component {
public:
    int customPrmotionalListNo = 0;
    int listNoToGo = 0;
    std::vector<Ref<Image>> GameImageArray;
    Ref<GameObject> IconObject;
    std::string GenaricURL;
    std::string Game1UrlWithoutInternet, Game2UrlWithoutInternet, Game3UrlWithoutInternet, Game4UrlWithoutInternet,
        Game5UrlWithoutInternet;

    void ChangeGame1() { ChangeGame(1); }
    void ChangeGame2() { ChangeGame(2); }
    void ChangeGame3() { ChangeGame(3); }
    void ChangeGame4() { ChangeGame(4); }
    void ChangeGame5() { ChangeGame(5); }
    void EnableDisableImages(int index);
    bool AllImagesToDownloaded() const { return allImagesDownloaded_; }
    void RecheckForData();
    void ShowGame();
    void ShowGameWithId(int id);
    const std::string& GameUrl(int n) const;

protected:
    JsonParsing* Source();  // the container's list listNoToGo, if any
    void ChooseList();
    virtual void CopyList();
    void ChangeGame(int n);
    bool allImagesDownloaded_ = false;
};

class CustomNativeAdAutoLoader : public CrossPromotionLoader {
public:
    Ref<GameObject> crossButton;
    Ref<GameObject> label;

    void OnEnable() override;
    void OnDisable() override;
    void showIcons();
    void HideIcons();
    void CheckForAllImagesToDownload();
    void CustomNativeIconClicked();
    static void Describe(ComponentType<CustomNativeAdAutoLoader>& t);
};

class CustomNativeAdvanceAdAutoLoader : public CrossPromotionLoader {
public:
    std::vector<Ref<Text>> GameNamesArray;
    std::vector<Ref<Text>> GameDescriptionArray;

    void OnEnable() override;
    void OnDisable() override;
    void showIcons();
    void HideIcons();
    void CheckForAllImagesToDownload();
    static void Describe(ComponentType<CustomNativeAdvanceAdAutoLoader>& t);

protected:
    void CopyList() override;
};

}  // namespace korveld
