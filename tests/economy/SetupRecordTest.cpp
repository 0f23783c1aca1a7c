/*
 * Pins down how the server's setup record is read: the time text becomes UTC milliseconds, those
 * become a local day and a wait until evening, and the JSON body becomes typed members. Each
 * reader is called directly with literal input, so no world or engine is needed. Malformed text
 * has to give an empty result and not a partly read value.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "economy/ServerTime.h"
#include "economy/SetupData.h"

namespace {

// 2026-03-02 10:00:00 UTC in milliseconds.
constexpr std::int64_t kMarch2 = 1772445600000;

TEST(ServerTime, OneFixedGrammarReadAsUtc) {
    struct Case {
        const char* text;
        std::optional<std::int64_t> ms;
    };
    // A written offset is subtracted to reach UTC, so 12:30 at +02:30 and 08:00 at -02:00 are both
    // 10:00. The refused texts differ from accepted ones by as little as a trailing blank, a bare
    // point or a missing seconds field.
    const Case cases[] = {
        {"2026-03-02 10:00:00", kMarch2},
        {"2026-03-02T10:00:00", kMarch2},
        {"2026-03-02T10:00:00Z", kMarch2},
        {"2026-03-02 10:00:00.25", kMarch2 + 250},
        {"2026-03-02T12:30:00+02:30", kMarch2},
        {"2026-03-02T08:00:00-02:00", kMarch2},
        {"1970-01-01 00:00:00", 0},
        {"2024-02-29 00:00:00", 1709164800000},
        {"2026-02-29 00:00:00", std::nullopt},  // not a leap year
        {"2026-13-01 00:00:00", std::nullopt},
        {"2026-03-02 24:00:00", std::nullopt},
        {"2026-03-02 10:00", std::nullopt},
        {"02/03/2026 10:00:00", std::nullopt},
        {"2026-03-02 10:00:00 ", std::nullopt},
        {"2026-03-02 10:00:00.", std::nullopt},
        {"2026-03-02 10:00:00+2", std::nullopt},
        {"Mon, 02 Mar 2026 10:00:00 GMT", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parseServerTime(c.text), c.ms) << c.text;
}

TEST(ServerTime, TheDayAndTheReminderFollowTheDevicesOffset) {
    // Dereferences without a check, so it may be given only texts that the grammar accepts.
    const auto at = [](const char* text) { return *parseServerTime(text); };
    // 23:30 UTC at UTC+2 is 01:30 of the next day; 19:00 of the day after is 41 h 30 min away.
    const LocalDay east = localDayOf(at("2026-03-02 23:30:00"), 2 * 3600);
    // 3 March is day 31 + 28 + 3 = 62, counted from 1. Without the offset it is still 2 March, day
    // 61.
    EXPECT_EQ(east.dayOfYear, 62);
    EXPECT_EQ(east.secondsToNextEvening, 41 * 3600 + 30 * 60);
    EXPECT_EQ(localDayOf(at("2026-03-02 23:30:00"), 0).dayOfYear, 61);
    EXPECT_EQ(localDayOf(at("2026-01-01 00:30:00"), -3600).dayOfYear, 365) << "still last year";
    EXPECT_EQ(localDayOf(at("2024-12-31 12:00:00"), 0).dayOfYear, 366);
    EXPECT_EQ(localDayOf(at("2026-12-31 12:00:00"), 0).dayOfYear, 365);
    EXPECT_EQ(localDayOf(at("2027-01-01 12:00:00"), 0).dayOfYear, 1);
    EXPECT_EQ(localDayOf(at("2026-03-02 10:00:00.9"), 0).secondsToNextEvening, 33 * 3600 - 1)
        << "truncated, not rounded";
    // One hour before the epoch is 23:00 on 31 December 1969, a negative time. Division that
    // rounds towards zero would put it on 1 January instead.
    EXPECT_EQ(localDayOf(at("1970-01-01 00:00:00"), -3600).dayOfYear, 365) << "before 1970";
}

TEST(SetupData, MembersByNameWithCheckedTypes) {
    // An empty result means the whole record was refused, which keeps that case apart from a
    // record whose souls are 0.
    const auto souls = [](const char* body) -> std::optional<std::int64_t> {
        const auto r = readSetupData(body);
        return r ? std::optional(r->souls) : std::nullopt;
    };
    EXPECT_EQ(souls(R"({"souls": 50, "time": "2026-03-02 10:00:00", "extra": [1]})"), 50);
    EXPECT_EQ(souls(R"({"souls": -7})"), -7);
    EXPECT_EQ(souls(R"({"souls": 9223372036854775807})"), INT64_MAX);
    EXPECT_EQ(souls(R"({"souls": -9223372036854775808})"), INT64_MIN);
    // A missing member and a null one both leave the default and do not spoil the record.
    EXPECT_EQ(souls(R"({})"), 0);
    EXPECT_EQ(souls(R"({"souls": null, "time": null})"), 0);
    // One member of the wrong type refuses the whole record. Even 1e3 is refused, although its
    // value is whole, and so is the number one past the 64-bit top.
    for (const char* bad :
         {R"({"souls": "50"})", R"({"souls": 1.5})", R"({"souls": 1e3})", R"({"souls": true})",
          R"({"souls": 9223372036854775808})", R"({"souls": 1e30})", R"({"time": 5})",
          R"({"rewardText": {}})", "null", "[]", "\"text\"", "", "not json", "{\"souls\": 5"}) {
        EXPECT_FALSE(readSetupData(bad)) << bad;
    }
    const SetupData full = *readSetupData(R"({"time": "t", "rewardText": "r"})");
    EXPECT_EQ(full.time, "t");
    EXPECT_EQ(full.rewardText, "r");
    // A record without a time is still valid, so a caller has to test the member before using it.
    EXPECT_FALSE(readSetupData(R"({"souls": 1})")->time);
}

}  // namespace
