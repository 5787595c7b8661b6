/*
 * Checks the settings that a new manager loads from the shipped asset, and the rule that clears a
 * profile scene which would send an automatic log-in round in a loop.
 */
#include <gtest/gtest.h>

#include "platform/assets/Resources.h"
#include "platform/core/Log.h"
#include "social/profile/PellumManager.h"
#include "support/TestWorld.h"

namespace {

using namespace tolvan;
using namespace Pellum;

TEST(ProfileSettings, TheShippedAssetLoadsWithTheServersRulesAndKeepsTheWindowsOverTheMenu) {
    Resources::Initialise();
    tolvan::testing::TestWorld world;
    // Capturing starts before the component is added, so a complaint made while the asset loads is
    // seen.
    LogCapture log;
    auto& manager = world.CreateObject("Pellum").AddComponent<PellumManager>();
    const PellumSettings& s = manager.ProfileSettings;
    EXPECT_FALSE(log.Contains("is missing"));
    EXPECT_EQ(s.MinAllowPasswordCharacters, 6);
    EXPECT_EQ(s.EmailValidationCharacter, "@");
    EXPECT_TRUE(s.AutoLoginOnStart);
    EXPECT_TRUE(s.AutoSaveUserCredentials);
    EXPECT_FALSE(s.UseEmailConfirm);
    EXPECT_EQ(s.ProfileAvatarSize, ImageSize::Size_256);
    EXPECT_FALSE(s.SystemDateFormat.empty());
    // A log-out ends at the log-in window over the menu; a log-in loads nothing, and never
    // the start-up chain's first-run screen.
    EXPECT_EQ(s.LoginSceneName, "CarMenu");
    EXPECT_EQ(s.ProfileSceneName, "");
    EXPECT_NE(s.LoginSceneName, "Profile");
    // rfind with position 0 can match at the start alone, so 0 means that the path begins with
    // "Pellum/".
    for (const std::string& t : {s.LoginWindowPrefab, s.RegistrationWindowPrefab, s.LoadingWindowPrefab, s.PopupWindowPrefab,
                                 s.UserProfileWindowPrefab, s.RestorePasswordWindowPrefab})
        EXPECT_EQ(t.rfind("Pellum/", 0), 0u) << t;
    EXPECT_EQ(s.GetValueTypeByKey("Status"), CustomValueType::String);
}

// The scene is cleared when all conditions meet: automatic log-in, scene loading allowed, and both
// names equal and not empty.
TEST(ProfileSettings, ALogInSceneThatIsTheLogInSceneIsRefusedOnlyWhenItWouldLoop) {
    struct Case {
        bool autoLogin, allowLoad;
        std::string login, profile, kept;
    } cases[] = {
        {true, true, "CarMenu", "CarMenu", ""},         // every log-in reloads the scene that logs in
        {false, true, "CarMenu", "CarMenu", "CarMenu"},  // nothing logs in by itself
        {true, false, "CarMenu", "CarMenu", "CarMenu"},  // no scene is loaded at all
        {true, true, "CarMenu", "Garage", "Garage"},
        {true, true, "", "", ""},
    };
    for (const Case& c : cases) {
        PellumSettings s;
        s.AutoLoginOnStart = c.autoLogin, s.AllowToLoadScene = c.allowLoad, s.LoginSceneName = c.login, s.ProfileSceneName = c.profile;
        LogCapture log;
        // Changes the settings in place, without a manager or a world.
        PellumManager::RefuseLoopingScenes(s);
        EXPECT_EQ(s.ProfileSceneName, c.kept) << c.autoLogin << c.allowLoad << c.profile;
        // The message must appear exactly when the name was changed, so the two empty names,
        // though equal, log nothing.
        EXPECT_EQ(log.Contains("is the log-in scene"), c.kept != c.profile);
        EXPECT_EQ(s.LoginSceneName, c.login);
    }
}

}  // namespace
