#pragma once
// The game's one file picker. A request (a title, the load button's caption, a filter by
// extension, where to look) shows the picker's view, and a routine waits for the outcome:
//
//   std::optional<std::filesystem::path> file = co_await picker->Pick(request);
//
// The routine resumes once: with the chosen file, or with nullopt when the player cancelled,
// a newer request took the picker over or the picker was destroyed. A routine stopped
// meanwhile (its component destroyed) is never resumed, and the picker closes. The view is
// built by the scene: a window, a few text lines and a fixed set of rows showing one page.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"
#include "platform/engine/SceneObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace tolvan {

struct FilePickRequest {
    std::string title;
    std::string loadCaption = "Load";
    std::string filterName;               // shown with the extensions: "IMAGES (.png)"
    std::vector<std::string> extensions;  // ".png" and the like, any letter case; one at least
    std::vector<std::filesystem::path> folders;  // empty: the pictures folder and the home folder
    // Judges a chosen file before the pick ends: false keeps the picker open for another
    // choice (a file that turns out not to be a picture).
    std::function<bool(const std::filesystem::path&)> accept;
};

namespace detail {
struct FilePickState {
    FilePickRequest request;
    bool done = false;
    std::optional<std::filesystem::path> result;
};
}  // namespace detail

// co_await gives the chosen file, or nullopt for a cancel.
struct FilePickAwaiter : WaitAwaiter {
    std::shared_ptr<detail::FilePickState> state;
    bool await_ready() const noexcept { return state->done; }
    std::optional<std::filesystem::path> await_resume() const { return state->done ? state->result : std::nullopt; }
};

class FilePicker : public Component {
public:
    Ref<SceneObject> Window;
    Ref<Text> TitleText, LoadText, FilterText, PageText, EmptyText;
    std::vector<Ref<SceneObject>> RowObject;
    std::vector<Ref<Text>> RowName;
    std::vector<Ref<Image>> RowFace;

    std::vector<std::filesystem::path> files;  // what the open pick lists, sorted by path
    int selected = -1;                         // index into files; -1 none
    int page = 0;

    // Shows the view with a fresh list; an earlier pick still open ends as cancelled. A
    // request without extensions is refused with a log line and ends at once as cancelled.
    FilePickAwaiter Pick(FilePickRequest request);
    bool picking() const { return !pending_.state.expired(); }

    void SelectRow(int row);  // a row of the page shown
    void NextPage();
    void PreviousPage();
    void Choose();  // the load button: the selected file, if the request accepts it
    void Cancel();

    // A pick whose routine was stopped is nobody's: its view closes.
    void Update() override;

private:
    // A copied picker does not answer the original's routine.
    struct Pending {
        std::weak_ptr<detail::FilePickState> state;
        Pending() = default;
        Pending(const Pending&) {}
        Pending& operator=(const Pending&) { return *this; }
    };

    void Finish(const std::shared_ptr<detail::FilePickState>& state, std::optional<std::filesystem::path> result);
    void Close();
    int Pages() const;
    void ShowPage();

    Pending pending_;
};

}  // namespace tolvan
