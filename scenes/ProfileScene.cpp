/*
 * Builds the account windows and the object that owns them. The six builders are registered as
 * templates by name; each puts a controller on the window's box, hands it the inputs and labels it
 * works with, and points the buttons at its methods, so a click goes straight to the controller.
 * EnsureProfileManager registers the templates first, then makes the root with its canvas,
 * controllers and manager, or returns the root that already stands.
 */
#include "scenes/ProfileScene.h"

#include "platform/engine/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/Text.h"
#include "scenes/ChatBubbles.h"
#include "scenes/FilePickerView.h"
#include "scenes/FriendsScene.h"
#include "scenes/UiKit.h"
#include "social/profile/AvatarViewController.h"
#include "social/profile/FogotPasswordViewController.h"
#include "social/profile/LoadingViewController.h"
#include "social/profile/LoginViewController.h"
#include "social/profile/PellumManager.h"
#include "social/profile/PopupController.h"
#include "social/profile/RegistrationViewController.h"
#include "social/profile/UserViewController.h"

namespace tolvan::scenes {

namespace {
using namespace Pellum;

const Color kField{0.12f, 0.14f, 0.2f, 1};

// Behind a window: the scene dimmed, and no click goes through to it.
void Backdrop(SceneObject& root, float alpha) {
    // Stretch makes the picture fill the root, so the zero size doesn't matter. Made before the
    // box, it lies under it.
    Image& dim = Picture(root, "Backdrop", kCentre, {0, 0}, {0, 0}, "", Color{0, 0, 0, alpha});
    dim.rectTransform()->Stretch();
    dim.raycastTarget = true;
}

// The frame for windows with a fixed title. Callers add their controller and controls to the
// returned box, not to the root, so offsets count from the box's edges.
SceneObject& Window(SceneObject& root, Vec2 size, const std::string& title) {
    Backdrop(root, 0.55f);
    SceneObject& box = Panel(root, "Box", kCentre, {0, 0}, size, UiPanel(0.96f));
    Label(box, "Title", kTop, {0, -18}, {size.x - 40, 44}, 30, title, kUiAccent).fontStyle = FontStyle::Bold;
    return box;
}

// One labelled input row, with y its top edge below the parent's. The forms step by 54 a row: 40
// for the field and 14 between.
InputField& Field(SceneObject& parent, const std::string& name, float y, const std::string& caption, const std::string& hint,
                  ContentType type, int limit) {
    Label(parent, name + " Caption", kTop, {-150, y}, {160, 40}, 18, TextAnchor::MiddleLeft, caption, kUiMuted);
    Image& face = Picture(parent, name, kTop, {70, y}, {300, 40}, "Button", kField);
    face.raycastTarget = true;
    auto& field = face.gameObject().AddComponent<InputField>();
    Tint(field);
    field.contentType = type;
    field.characterLimit = limit;
    field.textComponent = Label(face.gameObject(), "Text", kCentre, {0, 0}, {280, 40}, 19, TextAnchor::MiddleLeft);
    field.placeholder = Label(face.gameObject(), "Placeholder", kCentre, {0, 0}, {280, 40}, 19, TextAnchor::MiddleLeft, hint, kUiMuted);
    return field;
}

// Turns a controller's method into a click handler. The handler keeps a Ref and tests it at each
// press, so a press after the controller is gone does nothing. T is deduced from both arguments,
// so the method must be declared in the controller's own class: one inherited from a base has the
// base's pointer type and won't compile here.
template <typename T>
std::function<void()> Call(T& target, void (T::*method)()) {
    return [t = Ref<T>(target), method] {
        if (t) (t.get()->*method)();
    };
}

// Addresses and passwords: long enough for any real one, short enough to bound what is sent.
constexpr int kEmailLimit = 120;
// Registration and log in use this same limit, so a password accepted in one can be typed whole in
// the other.
constexpr int kPasswordLimit = 64;

void BuildLogin(SceneObject& root) {
    SceneObject& box = Window(root, {560, 400}, "LOG IN");
    auto& c = box.AddComponent<LoginViewController>();
    c.EmailInput = Field(box, "Email", -86, "E-MAIL", "you@example.com", ContentType::EmailAddress, kEmailLimit);
    c.PasswordInput = Field(box, "Password", -140, "PASSWORD", "password", ContentType::Password, kPasswordLimit);
    MakeButton(box, "Log In Button", kTop, {0, -210}, {300, 56}, "LOG IN", Call(c, &LoginViewController::SendLogIn), kUiPrimary);
    MakeButton(box, "Register Button", kBottom, {-132, 26}, {240, 50}, "NEW ACCOUNT", Call(c, &LoginViewController::OnRegistration));
    MakeButton(box, "Forgot Button", kBottom, {132, 26}, {240, 50}, "FORGOT PASSWORD", Call(c, &LoginViewController::OnFogotPassword));
    MakeButton(box, "Close Button", kTopRight, {-12, -12}, {44, 44}, "X", Call(c, &LoginViewController::Close));
}

void BuildRegistration(SceneObject& root) {
    SceneObject& box = Window(root, {560, 470}, "NEW ACCOUNT");
    auto& c = box.AddComponent<RegistrationViewController>();
    c.EmailInput = Field(box, "Email", -86, "E-MAIL", "you@example.com", ContentType::EmailAddress, kEmailLimit);
    c.NickNameInput = Field(box, "Nick Name", -140, "NICK NAME", "your racing name", ContentType::Standard, 20);
    c.PasswordInput = Field(box, "Password", -194, "PASSWORD", "6 characters or more", ContentType::Password, kPasswordLimit);
    c.ConfirmPasswordInput = Field(box, "Confirm Password", -248, "CONFIRM", "the password again", ContentType::Password, kPasswordLimit);
    MakeButton(box, "Register Button", kBottom, {110, 26}, {260, 56}, "REGISTER", Call(c, &RegistrationViewController::SendRegistration),
               kUiPrimary);
    MakeButton(box, "Back Button", kBottom, {-150, 26}, {180, 56}, "BACK", Call(c, &RegistrationViewController::CloseWindowManually));
}

void BuildRestorePassword(SceneObject& root) {
    SceneObject& box = Window(root, {560, 300}, "RESET PASSWORD");
    auto& c = box.AddComponent<FogotPasswordViewController>();
    Label(box, "Hint", kTop, {0, -64}, {500, 30}, 17, "We send a link to set a new password.", kUiMuted);
    c.EmailInput = Field(box, "Email", -116, "E-MAIL", "you@example.com", ContentType::EmailAddress, kEmailLimit);
    MakeButton(box, "Send Button", kBottom, {110, 26}, {260, 56}, "SEND", Call(c, &FogotPasswordViewController::ResetPassword), kUiPrimary);
    MakeButton(box, "Back Button", kBottom, {-150, 26}, {180, 56}, "BACK", Call(c, &FogotPasswordViewController::BackToLogin));
}

// The box has no button, so nothing in it lets the player dismiss it, and the backdrop holds back
// clicks while it shows.
void BuildLoading(SceneObject& root) {
    Backdrop(root, 0.45f);
    SceneObject& box = Panel(root, "Box", kCentre, {0, 0}, {300, 180}, UiPanel(0.96f));
    auto& c = box.AddComponent<LoadingViewController>();
    c.RotatorTarget = &Picture(box, "Spinner", kTop, {0, -26}, {84, 84}, "Spinner").gameObject();
    c.Speed = -240;
    Label(box, "Text", kBottom, {0, 20}, {280, 40}, 22, "PLEASE WAIT", Color::white());
}

// Built without Window because the title label has to reach the controller, and Window returns the
// box alone.
void BuildPopup(SceneObject& root) {
    Backdrop(root, 0.35f);
    SceneObject& box = Panel(root, "Box", kCentre, {0, 0}, {540, 250}, UiPanel(0.98f));
    auto& c = box.AddComponent<PopupController>();
    c.TitleLabel = Label(box, "Title", kTop, {0, -18}, {500, 42}, 28, "", kUiAccent);
    c.TitleLabel->fontStyle = FontStyle::Bold;
    c.MessageLabel = Label(box, "Message", kCentre, {0, 6}, {500, 90}, 20, "", Color::white());
    MakeButton(box, "Close Button", kBottom, {0, 22}, {200, 54}, "OK", Call(c, &PopupController::CloseWindow), kUiPrimary);
}

void BuildUserProfile(SceneObject& root) {
    SceneObject& box = Window(root, {760, 470}, "PROFILE");
    auto& c = box.AddComponent<UserViewController>();
    // The avatar fills its frame, cut to it.
    SceneObject& frame = Panel(box, "Avatar Frame", kLeft, {40, 20}, {256, 256}, Color{0.1f, 0.12f, 0.17f, 1});
    frame.AddComponent<RectMask>();
    auto& avatar = frame.AddComponent<AvatarViewController>();
    Image& image = Picture(frame, "Avatar", kCentre, {0, 0}, {256, 256}, "DefaultAvatar");
    avatar.AvatarImage = image;
    avatar.AvatarRect = image.rectTransform();
    // Both sizes repeat the 256 of the frame and the picture above; change them together.
    avatar.AvatarSize = 256;
    avatar.DefaultAvatarSize = 256;
    c.AvatarController = avatar;

    const float x = 330;
    // Adds a caption with its value under it and returns the value's label, the part the
    // controller needs. At y -84 the caption runs to -106, the value from -110 to -144, and the
    // next caption starts at -150.
    auto row = [&](const std::string& name, float y, const std::string& caption, int size, Color color) -> Text& {
        Label(box, name + " Caption", {0, 1}, {x, y}, {380, 22}, 15, TextAnchor::MiddleLeft, caption, kUiMuted);
        return Label(box, name, {0, 1}, {x, y - 26}, {400, 34}, size, TextAnchor::MiddleLeft, "", color);
    };
    c.NickNameLabel = row("Nick Name", -84, "NICK NAME", 28, Color::white());
    c.DateCreationLabel = row("Registered", -150, "REGISTERED", 20, Color::white());
    c.UserIDLabel = row("User ID", -216, "PLAYER ID", 16, kUiMuted);
    c.StatusLabel = row("Status", -282, "STATUS", 18, Color::white());

    c.LoadFromCameraButton = MakeButton(box, "Camera Button", {0, 0}, {40, 24}, {160, 50}, "CAMERA", Call(c, &UserViewController::TakeImageFromCamera));
    // Gallery and picture buttons start at the same point, so shown together the later one covers
    // the other. The controller is given both.
    c.LoadFromGalleryButton = MakeButton(box, "Gallery Button", {0, 0}, {210, 24}, {160, 50}, "GALLERY", Call(c, &UserViewController::TakeImageFromGallery));
    c.LoadFromPCButton = MakeButton(box, "Picture Button", {0, 0}, {210, 24}, {200, 50}, "FROM FILE", Call(c, &UserViewController::TakeImageFromPC));
    MakeButton(box, "Log Out Button", {1, 0}, {-30, 24}, {180, 50}, "LOG OUT", Call(c, &UserViewController::OnLogOut),
               Color{0.45f, 0.14f, 0.14f, 1});
    MakeButton(box, "Close Button", kTopRight, {-12, -12}, {44, 44}, "X", Call(c, &UserViewController::Close));
}
}  // namespace

// The first name stands for the whole set: once it is known, nothing else is registered, the
// friends' toast included. Keep LoginWindow in the list, or the test stops catching repeat calls.
void RegisterProfileWindows() {
    if (World::HasTemplate("Pellum/LoginWindow")) return;
    World::RegisterTemplate("Pellum/LoginWindow", BuildLogin);
    World::RegisterTemplate("Pellum/RegistrationWindow", BuildRegistration);
    World::RegisterTemplate("Pellum/RestorePasswordWindow", BuildRestorePassword);
    World::RegisterTemplate("Pellum/LoadingWindow", BuildLoading);
    World::RegisterTemplate("Pellum/PopupWindow", BuildPopup);
    World::RegisterTemplate("Pellum/UserProfileWindow", BuildUserProfile);
    RegisterChatBubbleTemplates();  // the friends' toast, on the same kept canvas
}

// Reuse needs both an instance and its inited mark. The manager sits on the root, so its object is
// the same one the first call returned.
SceneObject& EnsureProfileManager(World& world, Scene& scene) {
    if (auto existing = PellumManager::Instance(); existing && PellumManager::IsInited) return existing->gameObject();
    RegisterProfileWindows();
    // Lives to the end of the function, so it spans the whole build from canvas to manager. Keep
    // it ahead of CreateObject.
    World::AwakeBatch batch(world);
    SceneObject& root = world.CreateObject("Profile UI", scene);
    Canvas& canvas = root.AddComponent<Canvas>();
    canvas.referenceResolution = {1280, 720};
    canvas.matchWidthOrHeight = 0.5f;
    canvas.sortingOrder = kProfileCanvasOrder;
    root.AddComponent<ProfileController>();
    root.AddComponent<ProfileBackendController>();
    AddFriendsManager(root);
    SceneObject& windows = root.CreateChild("Profile Windows");
    windows.AddComponent<ProfileViewController>();
    SceneObject& flow = root.CreateChild("Profile Flow");
    auto& solution = flow.AddComponent<PellumSolution>();
    solution.Picker = BuildFilePicker(root);
    // Comes last, when the controllers, the windows' object and the flow with its picker are in
    // place. It must go on the root itself, because the reuse path above returns the manager's own
    // object.
    root.AddComponent<PellumManager>();
    return root;
}

}  // namespace tolvan::scenes
