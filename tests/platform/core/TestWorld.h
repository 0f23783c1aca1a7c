/*
 * Builds an engine for a test from a content folder and application settings, both optional, so
 * tests that create their objects in code can call it without arguments.
 */
#pragma once

#include <filesystem>
#include <memory>
#include <utility>

#include "platform/engine/Engine.h"
#include "support/TempContent.h"

namespace enginetest {

using testsupport::TempContent;

inline std::unique_ptr<engine::Engine> makeEngine(const std::filesystem::path& content = {},
                                                  engine::AppInfo app = {}) {
    engine::EngineSettings s;
    s.contentRoot = content;
    s.app = std::move(app);
    return std::make_unique<engine::Engine>(s);
}

}  // namespace enginetest
