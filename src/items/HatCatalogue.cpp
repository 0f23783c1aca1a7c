#include "items/HatCatalogue.h"

#include <string_view>

#include "items/ItemNames.h"
#include "saves/StoredKeys.h"

namespace {

// A hat's first upgrade costs its tier plus this, to the power 1, hundredfold.
constexpr int kHatTierOffset = 2;

// In the order a line is tested. "Rank:" and "Index:" both set the index, so the later of the two
// lines wins.
constexpr std::string_view kRankKeyWord = "Rank:";
constexpr std::string_view kHatKeyWords[] = {kNameKeyWord, kPriceKeyWord, kU1KeyWord,
                                             kU2KeyWord,   kRankKeyWord,  kIndexKeyWord};

void readHatKey(HatInfo& info, std::string_view keyWord, std::string value, DefinitionFile& file,
                const DefinitionLine& line) {
    if (keyWord == kRankKeyWord) file.readNumber(info.index, value, line, keyWord);
}

constexpr ItemKind<HatInfo> kHats{
    .definitionFolder = "Hats/Definitions/",
    .spriteFolder = "Hats/Sprites/",
    .keyWords = kHatKeyWords,
    .readOwnKey = readHatKey,
    .selectionKey = storedkeys::kSelectedHat,
    .defaultItem = kBald,
    .tierOffset = kHatTierOffset,
};

}  // namespace

HatCatalogue::HatCatalogue() : ItemCatalogue<HatInfo>(kHats) {}

const ItemKind<HatInfo>& HatCatalogue::kind() {
    return kHats;
}
