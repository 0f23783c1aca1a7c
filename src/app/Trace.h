#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>
#include "app/TracePresentation.h"

class CharacterController;
namespace engine {
class GameObject;
class Label;
class World;
}  // namespace engine

namespace sidestrike {

// Writes one JSON line per frame about the run as a player would see it: state, counters, the
// player, every enemy, the current screen and the floating texts started in that frame. The
// same build, seed, flags and input give the same file byte for byte.
class Trace {
public:
    // Opens `file` for writing; check ok() before use.
    explicit Trace(const std::string& file);
    bool ok() const { return out_.good(); }

    // Call once after every frame.
    void record(engine::World& world);
    // Writes out what is held back; false if any line could not be written (a full disk).
    bool finish();

private:
    std::ofstream out_;
    std::vector<std::uint64_t> slotStarts_;  // FloatingText::starts per slot at the last record
    const void* slotsOwner_ = nullptr;       // the interface manager those counts came from

    void collect(engine::World& world);
    std::vector<CharacterController*> fighters_;
    std::vector<engine::Label*> labels_;
    std::vector<const engine::GameObject*> walkStack_;

    // Labels: the text each living label had at the last record, by handle.
    nlohmann::ordered_json labelChanges();
    std::unordered_map<std::uint64_t, std::string> labelTexts_;
    std::unordered_map<std::uint64_t, std::string> seenTexts_;  // kept to reuse its storage
    TracePresentation presentation_;
};

}  // namespace sidestrike
