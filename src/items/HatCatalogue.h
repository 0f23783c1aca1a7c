#pragma once

#include "items/HatInfo.h"
#include "items/ItemCatalogue.h"

// The hat catalogue: the hats as every item kind keeps them (records, indexes, the selection, the
// definition problems), read from content/ and living as long as the catalogue. Hats have no
// rule of their own beyond how their files read.
class HatCatalogue : public ItemCatalogue<HatInfo> {
public:
    HatCatalogue();

    // Where hat files are and how their lines read, for readers outside the catalogue.
    static const ItemKind<HatInfo>& kind();
};
