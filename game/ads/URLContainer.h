// The publisher's links as configuration records, held by the cross-promotion
// holder (CustomCrossPromotionalReferenceContainer::uRLContainer): the store
// account, the address of the remote ad settings and, per promoted list, the
// addresses of its icons, screenshots and documents. Data only: the game
// takes the addresses it downloads from assets/config, and nothing reads
// these records. URLsListContainer and UpdateDownloadButtonWRTOS are
// components that scenes may carry; they have neither fields nor behaviour.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/FieldIO.h"

#include <string>
#include <vector>

namespace korveld {

// The publisher's store accounts a link set belongs to.
enum class AccountName { Primary = 0, Secondary = 1 };
KORVELD_ENUM_NAMES(AccountName, {AccountName::Primary, "Primary"}, {AccountName::Secondary, "Secondary"})

struct DataContainingLinks {
    std::vector<std::string> iconsUrls;
    std::vector<std::string> screenshotsUrls;
    std::string promotionalUrl;
    std::string descriptionalUrl;
    std::string chartboostLinkFileUrl;

    static void Describe(StructType<DataContainingLinks>& t) {
        t.Field("iconsUrls", &DataContainingLinks::iconsUrls)
            .Field("screenshotsUrls", &DataContainingLinks::screenshotsUrls)
            .Field("promotionalUrl", &DataContainingLinks::promotionalUrl)
            .Field("descriptionalUrl", &DataContainingLinks::descriptionalUrl)
            .Field("chartboostLinkFileUrl", &DataContainingLinks::chartboostLinkFileUrl);
    }
};

struct URLContainer {
    std::vector<DataContainingLinks> dataContainingLinks;
    AccountName accountName = AccountName::Primary;
    std::string showAdsFlagLinkFileUrl;

    static void Describe(StructType<URLContainer>& t) {
        t.Field("dataContainingLinks", &URLContainer::dataContainingLinks)
            .Field("accountName", &URLContainer::accountName)
            .Field("showAdsFlagLinkFileUrl", &URLContainer::showAdsFlagLinkFileUrl);
    }
};

class URLsListContainer : public Component {};
class UpdateDownloadButtonWRTOS : public Component {};

}  // namespace korveld
