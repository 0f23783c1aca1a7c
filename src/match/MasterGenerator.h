#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

class CharacterController;
class NpcGenerator;

// The wave director: whenever both spawners are clear it picks a wave string from the group that
// matches the run difficulty and has the two spawners make their lines, one enemy per frame.
class MasterGenerator : public engine::Component {
public:
    engine::Ref<NpcGenerator> leftGenerator;
    engine::Ref<NpcGenerator> rightGenerator;
    engine::Ref<CharacterController> player;
    std::array<std::vector<std::string>, 5> waveStrings;
    std::string waveString;

    // The group of wave strings used at difficulty `d`.
    static int groupOf(float d);
    // The table in its initial order.
    static std::array<std::vector<std::string>, 5> initialWaveStrings();

    void newString();
    // Hands waveString to the spawners: the first part to the left one, or, when the draw says
    // swapped, to the right one.
    void sendWave();
    void sendWave(bool swapped);

protected:
    void onFirstFrame() override;
    void onFrame() override;

private:
    engine::Sequence spawnLeft(std::vector<float> leftWave);
    engine::Sequence spawnRight(std::vector<float> rightWave);
    engine::Sequence spawnLine(NpcGenerator& generator, std::vector<float> wave, bool fromLeft);
};
