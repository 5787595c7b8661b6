/*
 * Runs the menu scene's log-in and registration windows against a backend server started once for
 * the suite. Each test has its own world and starts with the client's default instance and the
 * input state reset; it then opens a window through the hub or the view controller and fills in
 * its form where it needs to. Server answers do not arrive on a fixed frame, so StepUntil waits
 * for a visible result instead of counting frames. The results read back are which windows are
 * active, the popup's text, the stored player name and the manager's log-in state.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "common/Keys.h"
#include "menus/MenuManager.h"
#include "menus/OptionsForAndroid.h"
#include "platform/assets/Resources.h"
#include "platform/backend/BackendServer.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "scenes/MenuScene.h"
#include "scenes/SceneCatalog.h"
#include "social/profile/CredentialVault.h"
#include "social/profile/LoginViewController.h"
#include "social/profile/PellumManager.h"
#include "social/profile/RegistrationViewController.h"
#include "support/LoopbackServer.h"
#include "support/MenuScreens.h"
#include "support/TestWorld.h"

namespace {

using namespace tolvan;
using namespace Pellum;

// The menu with its profile windows, on a loopback backend shared by the suite.
class ProfileFlow : public tolvan::testing::SuiteServerTest<ProfileFlow> {
protected:
    static void SetUpTestSuite() { StartServer("profile-flow"); }
    void SetUp() override {
        Resources::Initialise();
        scenes::RegisterAll();
        Input::state().Reset();
        backend::Backend::ResetDefaultInstance();
        // The old instance is dropped and the address set before the menu loads, so a client
        // started by the scene talks to the suite's server.
        backend::Backend::SetServerAddress(server->BaseUrl());
        CredentialVault::SetKeyFile(data / "credentials.key");
        EventSystem::Of(world).SetScreenSize({1280, 720});
        tolvan::testing::MarkMenuPopupsSeen();
        world.LoadSceneNow(scenes::kMenuScene);
        world.StepFrames(2);
        manager = PellumManager::Instance().get();
        ASSERT_TRUE(manager);
        // The tests use the manager straight away, so SetUp waits until its backend is ready.
        ASSERT_TRUE(StepUntil([&] { return manager->IsBackendInited(); }));
    }
    // Runs before the fixture's members are destroyed, so the world still exists while the backend
    // instance is dropped.
    void TearDown() override {
        Input::state().Reset();
        backend::Backend::ResetDefaultInstance();
        backend::Backend::SetServerAddress("");
    }
    // Steps frames, giving the backend's answers time to come, until pred holds.
    bool StepUntil(const std::function<bool()>& pred, double seconds = 20) {
        // The limit is real time on a steady clock, independent of the world's own time.
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        // The condition is tested before the deadline and before any step, so one that already
        // holds costs no frame.
        while (!pred()) {
            if (std::chrono::steady_clock::now() > end) return false;
            world.StepFrame();
            // There may be no client yet or any more, hence the check before pumping.
            if (auto client = backend::Backend::DefaultInstance()) client->Pump();
            // Gives the server and its connection some real time between frames, without a busy
            // loop.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    static bool Shown(const Ref<SceneObject>& o) { return o && o->activeInHierarchy(); }
    ProfileViewController& View() { return *manager->ViewController; }
    // Gives an empty string when the popup is hidden or has no message text, so callers can wait
    // for a non-empty result and then compare it.
    std::string PopupMessage() {
        Transform* t = Shown(View().PopupViewObject) ? View().PopupViewObject->transform().Find("Box/Message") : nullptr;
        Text* text = t ? t->gameObject().GetComponent<Text>() : nullptr;
        return text ? text->text : std::string();
    }
    template <typename C>
    C& Window(const Ref<SceneObject>& o) {
        // Callers show the window and step a frame before they ask for its controller.
        EXPECT_TRUE(Shown(o));
        return *o->GetComponentInChildren<C>();
    }

    tolvan::testing::TestWorld world{1.0f / 30.0f};
    PellumManager* manager = nullptr;
};

TEST_F(ProfileFlow, SocialOnlineWithNothingSavedShowsTheLogInWindowAndOfflineTheNotice) {
    auto hub = Vrak::MenuManager::instance;
    ASSERT_TRUE(hub && hub->OptionsScript);
    // The log-in window is expected only for a player with nothing saved, so that is settled
    // first.
    ASSERT_FALSE(manager->HasSavedCredentials());

    hub->OptionsScript->Multiplayer = false;
    hub->OpenSocial();
    // There is no event to wait for when a window must stay closed, so a fixed few frames are
    // stepped.
    world.StepFrames(3);
    EXPECT_FALSE(Shown(View().LoginViewObject));
    // The notice that SOCIAL needs the online menu, in the prompt panel.
    EXPECT_TRUE(Shown(hub->promptPanel));
    EXPECT_FALSE(hub->promptText->text.empty());
    hub->ClosePromptPanel();

    hub->OptionsScript->Multiplayer = true;
    hub->OpenSocial();
    ASSERT_TRUE(StepUntil([&] { return Shown(View().LoginViewObject); }, 5));
    EXPECT_FALSE(manager->IsUserLogined());
    Transform* panel = world.Find("Menu UI")->transform().Find("Social Panel");
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->gameObject().activeInHierarchy());
}

TEST_F(ProfileFlow, ARegistrationWritesThePlayerNameEvenWhenItsRecordCannotBeWritten) {
    Vrak::Keys::Set(Vrak::Keys::kPlayerName, "Driver");
    View().ShowRegistration();
    world.StepFrame();
    auto& form = Window<RegistrationViewController>(View().RegistrationViewObject);
    EXPECT_EQ(form.NickNameInput->text(), "Driver");  // prefilled from the name field
    form.NickNameInput->SetText("Nia");
    form.EmailInput->SetText("nia@example.com");
    form.PasswordInput->SetText("secret123");
    form.ConfirmPasswordInput->SetText("secret123");
    // The account exists, but its record is written under an id nobody is logged in as.
    ASSERT_FALSE(manager->IsUserLogined());
    manager->BackendController->Auth = nullptr;  // the sign-up itself goes nowhere
    form.SendRegistration();
    // Calls the completion by hand with a success and an unknown id, which stands in for the
    // answer that never comes. The name is checked on the next line with no frame in between, so
    // it must be stored before the record's outcome is known.
    form.OnRegistrationComplete({true, "", "not-a-signed-in-id"});
    EXPECT_EQ(Vrak::Keys::Get(Vrak::Keys::kPlayerName), "Nia");
    ASSERT_TRUE(StepUntil([&] { return !PopupMessage().empty(); }, 5));
    // Any popup text will do, as long as it does not announce success.
    EXPECT_EQ(PopupMessage().find("Registration Success"), std::string::npos);
}

TEST_F(ProfileFlow, AnUnverifiedAccountIsStoppedAtTheLogInWindowAndNothingIsSaved) {
    manager->ProfileSettings.UseEmailConfirm = true;
    // Empty means no answer yet, which keeps a slow server apart from a refused registration.
    std::optional<CallbackRegistrationMessage> made;
    manager->RegisterNewUser("unverified@example.com", "secret123", [&](const CallbackRegistrationMessage& r) { made = r; });
    ASSERT_TRUE(StepUntil([&] { return made.has_value(); }));
    ASSERT_TRUE(made->IsComplete) << made->ErrorMessage;

    View().ShowLogin();
    world.StepFrame();
    auto& login = Window<LoginViewController>(View().LoginViewObject);
    login.EmailInput->SetText("unverified@example.com");
    login.PasswordInput->SetText("secret123");
    login.SendLogIn();
    // The popup marks the end of the attempt; only then do the checks for no log-in, no saved
    // credentials and a closed loading window mean anything.
    ASSERT_TRUE(StepUntil([&] { return !PopupMessage().empty(); }));
    EXPECT_EQ(PopupMessage(), "Please confirm your email address");
    EXPECT_FALSE(manager->IsUserLogined());
    EXPECT_FALSE(manager->HasSavedCredentials());
    EXPECT_FALSE(Shown(View().LoadingViewObject));
}

}  // namespace
