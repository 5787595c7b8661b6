/*
 * Runs one file pick at a time on a view of paged rows. Pick fills the view and returns an awaiter
 * that shares the pick's state with the waiting routine; the picker itself keeps only a weak
 * pointer to it. Choose and Cancel end the pick through Finish, which sets the state the routine
 * waits on and closes the window. When the weak pointer expires because nobody waits any more,
 * Update closes the window instead.
 */
#include "platform/services/FilePicker.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/services/FileDialog.h"
#include "platform/services/Gallery.h"

namespace tolvan {

namespace fs = std::filesystem;

namespace {
const Color kRowColour{0.18f, 0.22f, 0.32f, 1};
const Color kSelectedColour{0.95f, 0.68f, 0.08f, 1};

std::string Joined(const std::vector<std::string>& parts, const char* between) {
    std::string out;
    for (const std::string& p : parts) out += (out.empty() ? "" : between) + p;
    return out;
}
}  // namespace

FilePickAwaiter FilePicker::Pick(FilePickRequest request) {
    auto state = std::make_shared<detail::FilePickState>();
    Ref<FilePicker> self(this);
    // The awaiter and its condition own the state, which is why pending_ expiring tells that the
    // routine is gone. A strong pointer in the picker would break that.
    FilePickAwaiter awaiter{WaitUntil([state, self] { return state->done || !self; }), state};
    // Must come before the new state is stored and the window shown, since Finish clears pending_
    // and closes the window. It also runs when the new request is then refused.
    if (auto earlier = pending_.state.lock()) Finish(earlier, std::nullopt);
    if (request.extensions.empty()) {
        Log::Errorf("The file pick \"{}\" names no extension to list; nothing to pick", request.title);
        // Done before the routine waits, so await_ready lets it straight through with an empty
        // result.
        state->done = true;
        return awaiter;
    }
    if (request.folders.empty()) request.folders = {Gallery::PicturesFolder(), FileDialog::HomeFolder()};
    files = FileDialog::ListFiles(request.folders, request.extensions);
    selected = -1;
    page = 0;
    const std::string extensions = Joined(request.extensions, ", ");
    if (TitleText) TitleText->text = request.title;
    if (LoadText) LoadText->text = request.loadCaption;
    if (FilterText) FilterText->text = request.filterName.empty() ? extensions : request.filterName + " (" + extensions + ")";
    if (EmptyText) {
        std::vector<std::string> folders;
        for (const fs::path& f : request.folders)
            if (!f.empty()) folders.push_back(f.string());
        EmptyText->text = "No " + extensions + " files in " + Joined(folders, " or ");
    }
    // Moved only now, because the texts above still read the request.
    state->request = std::move(request);
    pending_.state = state;
    if (Window) Window->SetActive(true);
    ShowPage();
    return awaiter;
}

void FilePicker::Update() {
    if (pending_.state.expired() && Window && Window->activeSelf()) Close();
}

void FilePicker::Finish(const std::shared_ptr<detail::FilePickState>& state, std::optional<fs::path> result) {
    state->done = true;
    state->result = std::move(result);
    // Only the current pick may clear pending_ and close the window.
    if (pending_.state.lock() == state) {
        pending_.state.reset();
        Close();
    }
}

void FilePicker::Close() {
    if (Window) Window->SetActive(false);
}

void FilePicker::Choose() {
    if (selected < 0 || selected >= static_cast<int>(files.size())) return;  // nothing chosen yet
    const auto state = pending_.state.lock();
    if (!state) {
        Close();
        return;
    }
    // A copy, because accept may start another pick, which replaces files.
    const fs::path file = files[static_cast<size_t>(selected)];
    if (state->request.accept && !state->request.accept(file)) return;  // open for another pick
    // In that case Pick has already finished this state as cancelled, and a second Finish would
    // overwrite that outcome.
    if (!state->done) Finish(state, file);  // unless the check itself started another pick
}

void FilePicker::Cancel() {
    if (const auto state = pending_.state.lock()) Finish(state, std::nullopt);
    else Close();
}

int FilePicker::Pages() const {
    const int rows = std::max<int>(1, static_cast<int>(RowObject.size()));
    // Rounds up: 25 files on 10 rows give 34 / 10 = 3 pages. An empty list still has one page, and
    // a view without rows counts as one row to avoid dividing by zero.
    return std::max(1, (static_cast<int>(files.size()) + rows - 1) / rows);
}

void FilePicker::ShowPage() {
    page = std::clamp(page, 0, Pages() - 1);
    const size_t rows = RowObject.size();
    for (size_t r = 0; r < rows; ++r) {
        // Index into the whole list: row 3 of page 2 with 10 rows is file 23. As selected is such
        // an index too, the choice survives turning pages.
        const size_t index = static_cast<size_t>(page) * rows + r;
        const bool used = index < files.size();
        if (RowObject[r]) RowObject[r]->SetActive(used);
        if (!used) continue;
        if (r < RowName.size() && RowName[r]) {
            // The file's name, and the folder it is in, so two "logo.png" tell apart.
            const fs::path& f = files[index];
            RowName[r]->text = f.filename().string() + "   " + f.parent_path().string();
        }
        if (r < RowFace.size() && RowFace[r])
            RowFace[r]->color = static_cast<int>(index) == selected ? kSelectedColour : kRowColour;
    }
    if (EmptyText) EmptyText->gameObject().SetActive(files.empty());
    if (PageText) PageText->text = std::to_string(page + 1) + " / " + std::to_string(Pages());
}

void FilePicker::SelectRow(int row) {
    const int index = page * static_cast<int>(RowObject.size()) + row;
    // The last page may have fewer files than rows, so the index is checked as well as the row.
    if (row < 0 || row >= static_cast<int>(RowObject.size()) || index >= static_cast<int>(files.size())) return;
    selected = index;
    ShowPage();
}

void FilePicker::NextPage() {
    // Paging wraps round: the last page leads to the first, and PreviousPage does the reverse.
    page = page + 1 >= Pages() ? 0 : page + 1;
    ShowPage();
}

void FilePicker::PreviousPage() {
    page = page <= 0 ? Pages() - 1 : page - 1;
    ShowPage();
}

}  // namespace tolvan
