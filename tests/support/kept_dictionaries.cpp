// Hunspell_create, Hunspell_destroy and Hunspell_add as the window tests link them (--wrap, see
// CMakeLists.txt). Every window a test starts opens the installed dictionary when its report is
// first typed in, hundreds of times a run, and Hunspell reads it anew each time: a fifth of a
// second, more under the sanitizers. Here a dictionary closed as it was opened is kept, and the
// next opening of the same unchanged files gets it back; one that had words added is closed for
// real, so every speller still starts from the dictionary as the files hold it.
#include <sys/stat.h>

#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <tuple>

struct Hunhandle;

extern "C" {
Hunhandle* __real_Hunspell_create(const char* affpath, const char* dpath);
void __real_Hunspell_destroy(Hunhandle* h);
int __real_Hunspell_add(Hunhandle* h, const char* word);
char* Hunspell_get_dic_encoding(Hunhandle* h);

Hunhandle* __wrap_Hunspell_create(const char* affpath, const char* dpath);
void __wrap_Hunspell_destroy(Hunhandle* h);
int __wrap_Hunspell_add(Hunhandle* h, const char* word);
}

namespace {

// The files as opened: a file written again (a test's own dictionary) is another key.
using FileState = std::tuple<std::string, dev_t, ino_t, off_t, long long, long>;
using Key = std::pair<FileState, FileState>;

bool State(const char* path, FileState& state) {
    struct stat st {};
    if (::stat(path, &st) != 0)
        return false;
    state = {path, st.st_dev, st.st_ino, st.st_size, st.st_mtim.tv_sec, st.st_mtim.tv_nsec};
    return true;
}

struct Kept {
    std::mutex mutex;
    std::multimap<Key, Hunhandle*> closed;
    // Open, with nothing added yet.
    std::map<Hunhandle*, Key> untouched;
};

Kept& TheKept() {
    static Kept* kept = new Kept; // reachable to the end, as are the dictionaries it keeps
    return *kept;
}

} // namespace

Hunhandle* __wrap_Hunspell_create(const char* affpath, const char* dpath) {
    Key key;
    if (!State(affpath, key.first) || !State(dpath, key.second))
        return __real_Hunspell_create(affpath, dpath);
    Kept& kept = TheKept();
    {
        const std::lock_guard<std::mutex> lock(kept.mutex);
        const auto found = kept.closed.find(key);
        if (found != kept.closed.end()) {
            Hunhandle* h = found->second;
            kept.closed.erase(found);
            kept.untouched.emplace(h, key);
            return h;
        }
    }
    Hunhandle* h = __real_Hunspell_create(affpath, dpath);
    if (h) {
        const std::lock_guard<std::mutex> lock(kept.mutex);
        kept.untouched.emplace(h, key);
    }
    return h;
}

int __wrap_Hunspell_add(Hunhandle* h, const char* word) {
    {
        Kept& kept = TheKept();
        const std::lock_guard<std::mutex> lock(kept.mutex);
        kept.untouched.erase(h);
    }
    return __real_Hunspell_add(h, word);
}

void __wrap_Hunspell_destroy(Hunhandle* h) {
    Kept& kept = TheKept();
    {
        const std::lock_guard<std::mutex> lock(kept.mutex);
        const auto found = kept.untouched.find(h);
        // Only UTF-8 dictionaries: closing one in another encoding is part of the bookkeeping of
        // Hunspell's shared case table that the speller does around it.
        if (found != kept.untouched.end() &&
            std::strcmp(Hunspell_get_dic_encoding(h), "UTF-8") == 0) {
            kept.closed.emplace(found->second, h);
            kept.untouched.erase(found);
            return;
        }
        kept.untouched.erase(h);
    }
    __real_Hunspell_destroy(h);
}
