#include <gtest/gtest.h>

#include <string>

#include "Classes/Engine/EngineEntryPoints.h"

namespace
{
NotificationDictionary Aps(NotificationDictionary fields)
{
    return NotificationDictionary{{"aps", NotificationValue(std::move(fields))}};
}
}

TEST(RemoteNotification, ApsFieldsFromATableOfPayloads)
{
    struct Case
    {
        const char* name;
        NotificationDictionary payload;
        std::string body;
        bool hasAction;
        int32_t badge;
        std::string sound;
    } cases[] = {
        {"empty", {}, "", true, 0, ""},
        {"alert text", Aps({{"alert", "Hello"}}), "Hello", true, 0, ""},
        {"alert dictionary", Aps({{"alert", NotificationDictionary{{"body", "Hi"}, {"show-view", false}}}}), "Hi", false, 0, ""},
        {"alert dictionary without body", Aps({{"alert", NotificationDictionary{{"show-view", 1}}}}), "", true, 0, ""},
        {"show-view as text", Aps({{"alert", NotificationDictionary{{"body", "b"}, {"show-view", "NO"}}}}), "b", false, 0, ""},
        {"badge and sound", Aps({{"alert", "a"}, {"badge", 7}, {"sound", "ping.caf"}}), "a", true, 7, "ping.caf"},
        {"badge as text", Aps({{"badge", "12"}}), "", true, 12, ""},
        {"badge as real", Aps({{"badge", 3.9}}), "", true, 3, ""},
        {"badge beyond 32 bits", Aps({{"badge", (int64_t)1 << 40}}), "", true, INT32_MAX, ""},
        {"wrong types", Aps({{"alert", 5}, {"badge", NotificationDictionary{}}, {"sound", true}}), "", true, 0, ""},
        {"body of the wrong type", Aps({{"alert", NotificationDictionary{{"body", 5}}}}), "", true, 0, ""},
        {"aps not a dictionary", {{"aps", "x"}}, "", true, 0, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        RemoteNotificationRecord record = ParseRemoteNotification(c.payload);
        EXPECT_EQ(record.alertBody, c.body);
        EXPECT_EQ(record.hasAction, c.hasAction);
        EXPECT_EQ(record.badge, c.badge);
        EXPECT_EQ(record.soundName, c.sound);
        EXPECT_EQ(record.userInfo, nullptr);
    }
}

TEST(RemoteNotification, OtherKeysGoToTheUserInfo)
{
    NotificationDictionary nested{{"id", 42}};
    NotificationDictionary payload{{"aps", NotificationDictionary{{"alert", "x"}}}, {"room", "lobby"}, {"meta", nested}};
    size_t before = EngineReceivedRemoteNotifications().size();
    EngineReceivedRemoteNotification(payload);
    ASSERT_EQ(EngineReceivedRemoteNotifications().size(), before + 1);
    const RemoteNotificationRecord& record = EngineReceivedRemoteNotifications().back();
    EXPECT_EQ(record.alertBody, "x");
    ASSERT_NE(record.userInfo, nullptr);
    EXPECT_EQ(*record.userInfo, (NotificationDictionary{{"room", "lobby"}, {"meta", nested}}));

    RemoteNotificationRecord custom = ParseRemoteNotification({{"k", "v"}});
    EXPECT_EQ(custom.alertBody, "");
    EXPECT_EQ(custom.badge, 0);
    ASSERT_NE(custom.userInfo, nullptr);
    EXPECT_EQ(custom.userInfo->size(), 1u);
}
