#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "items/HatInfo.h"
#include "platform/core/Component.h"

// The owner of the hat catalogue, read from content/ when the menu scene creates the manager and
// kept until the manager goes.
class HatManager : public engine::Component {
public:
    using HatInfo = ::HatInfo;

    // Reads every text under "Hats/Definitions/", in path order, into hatInfos and
    // hatInfoIndexes. A file without a name line gives nothing; a name or an index that comes
    // twice takes the file read last.
    void loadHatsFromFile();

    std::map<std::string, HatInfo, std::less<>> hatInfos;  // by hat name
    std::map<std::int32_t, std::string> hatInfoIndexes;    // hat index to name
    // "path:line: ..." for every definition line that could not be read.
    std::vector<std::string> definitionProblems;
};
