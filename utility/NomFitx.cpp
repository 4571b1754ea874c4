/*
 * Takes path texts apart, rebuilds them and runs file operations on them for a POSIX system. The
 * path methods work on text alone where they can: small index helpers find separators, '!' and the
 * extension dot, a new text is built from the pieces, and the string is then assigned from it.
 * Disk operations turn a path into its on-disk spelling with Path_Sistema before handing it to a
 * system call. Existence tests and SplitFile also consult the installed container handler, so a
 * path may name a member inside a file. The replacement source for free disk space is shared state
 * behind a mutex.
 */
#include "NomFitx.h"

#include <dirent.h>
#include <errno.h>
#include <limits.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <system_error>
#include <vector>

#include "CodePages.h"
#include "FicheroUMB.h"
#include "SysUtils.h"

namespace {

inline bool IsSep(char c) { return c == '\\' || c == '/'; }

// Only ASCII letters are folded. Bytes of 0x80 and above pass unchanged, so accented letters in
// UTF-8 must match exactly wherever this is used; FindEntryNoCase uses Utf8ToUpper instead.
inline unsigned char FoldAscii(unsigned char c) {
  if (c == '\\') return '/';
  if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c - 'A' + 'a');
  return c;
}

inline unsigned char FoldSep(unsigned char c) { return c == '\\' ? '/' : c; }

// Index of the last separator, -1 when none.
int LastSep(const char* s) {
  // Starting at -1 lets callers use LastSep + 1 as the start of the name even when there is no
  // separator.
  int last = -1;
  for (int i = 0; s[i]; i++)
    if (IsSep(s[i])) last = i;
  return last;
}

// Index of the first '!', -1 when none.
int FirstBang(const char* s) {
  const char* p = std::strchr(s, '!');
  return p ? static_cast<int>(p - s) : -1;
}

// Index of the '.' that starts the extension of the name, -1 when none.
int ExtDot(const char* s) {
  // The search starts after the last separator, so "dir.x/name" has no extension. A name that
  // begins with its only dot, such as ".profile", is all extension and has an empty stem.
  const int sep = LastSep(s);
  const char* dot = std::strrchr(s + sep + 1, '.');
  return dot ? static_cast<int>(dot - s) : -1;
}

// Takes the half-open range from start up to but not including end. An empty or reversed range
// gives an empty string, so callers need not check for it.
DString Sub(const char* s, int start, int end) {
  DString out;
  if (end <= start) return out;
  out.Reserva(end - start + 1, false);
  for (int i = start; i < end; i++) out << s[i];
  return out;
}

// Components of a path (empty ones and "." dropped).
void SplitComponents(const char* s, VectorS<DString>& parts) {
  parts.Clear(true);
  int start = 0;
  // The terminator is handled like a separator, so the last component is added before the loop
  // ends. "a//./b/" gives "a" and "b"; ".." is kept, because only cd gives it a meaning.
  for (int i = 0;; i++) {
    if (!s[i] || IsSep(s[i])) {
      if (i > start && !(i - start == 1 && s[start] == '.')) {
        DString part = Sub(s, start, i);
        parts.Add(part);
      }
      if (!s[i]) break;
      start = i + 1;
    }
  }
}

bool StatPath(const CDString& path, struct stat& st) {
  const DString sys = Path_Sistema(path);
  return ::stat(sys.c_str(), &st) == 0;
}

// Whether path starts with folder as whole components (ASCII case and separators alike);
// rest receives the index where the remainder starts (after the separator).
bool StartsWithFolder(const char* path, const char* folder, int& rest) {
  // With folder "/home/ana/" n shrinks to 9, so "/Home/Ana/x.txt" matches and rest is 10, the
  // index of "x.txt". "/home/anabel" fails because the character at index 9 is not a separator. An
  // empty folder matches nothing, and rest is set only on success.
  int n = static_cast<int>(std::strlen(folder));
  while (n > 1 && IsSep(folder[n - 1])) n--;  // "a/b/" is "a/b"; the root stays "/"
  if (n == 0) return false;
  for (int i = 0; i < n; i++) {
    if (!path[i] || FoldAscii(static_cast<unsigned char>(path[i])) != FoldAscii(static_cast<unsigned char>(folder[i])))
      return false;
  }
  // The root already ends in its separator, so the remainder starts right at n and no further
  // separator is required.
  if (IsSep(folder[n - 1])) {  // the root
    rest = n;
    return true;
  }
  if (!path[n]) {
    rest = n;
    return true;
  }
  if (!IsSep(path[n])) return false;
  rest = n + 1;
  return true;
}

// A non-empty HOME takes precedence over the user database. The result is empty when neither names
// a folder, and callers must treat that as an unknown home.
DString HomeFolder() {
  const char* home = std::getenv("HOME");
  if (home && home[0]) return DString(home);
  const struct passwd* pw = getpwuid(getuid());
  if (pw && pw->pw_dir) return DString(pw->pw_dir);
  return DString();
}

bool MakeFolders(const char* path) {
  DString sys = Path_Sistema(DString(path));
  char* p = sys.Reserva(sys.Strlen() + 1, false);
  if (!p || !p[0]) return false;
  // Each '/' is briefly replaced by a terminator so that the buffer holds one parent at a time:
  // "/a/b" creates "/a" here and "/a/b" after the loop. Starting at p + 1 keeps the leading '/'
  // from producing an empty path.
  for (char* q = p + 1; *q; q++) {
    if (*q == '/') {
      *q = 0;
      if (::mkdir(p, 0777) != 0 && errno != EEXIST) return false;
      *q = '/';
    }
  }
  if (::mkdir(p, 0777) != 0 && errno != EEXIST) return false;
  // EEXIST is also reported when a plain file has the name, so only this last look proves that the
  // result is a folder.
  struct stat st;
  return ::stat(p, &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

// ---- TStringNomFitx ------------------------------------------------------------------------

DString TStringNomFitx::npath() const {
  const char* s = c_str();
  const int sep = LastSep(s);
  if (sep < 0) return DString();
  if (sep == 0) return Sub(s, 0, 1);  // right under the root
  return Sub(s, 0, sep);
}

DString TStringNomFitx::npath_contenedor() const {
  const char* s = c_str();
  // "x.cskin!\member" and "x.cskin\member" both give "x.cskin": the first through the '!', the
  // second because npath() cuts at the last separator.
  const int bang = FirstBang(s);
  if (bang >= 0) return Sub(s, 0, bang);
  return npath();
}

const char* TStringNomFitx::nom_fitx_ext() const {
  const char* s = c_str();
  return s + LastSep(s) + 1;
}

const char* TStringNomFitx::nom_fitx_en_contenedor() const {
  const char* s = c_str();
  // For "x.cskin!\dir\m.bmp" this gives "dir\m.bmp", where nom_fitx_ext() would give "m.bmp". The
  // result points into this string, so it must not be used after a change to the text.
  const int bang = FirstBang(s);
  if (bang < 0) return nom_fitx_ext();
  for (int i = bang; s[i]; i++)
    if (IsSep(s[i])) return s + i + 1;
  return nom_fitx_ext();
}

DString TStringNomFitx::nom_fitx_sinext() const {
  const char* s = c_str();
  const int start = LastSep(s) + 1;
  const int dot = ExtDot(s);
  return Sub(s, start, dot >= 0 ? dot : static_cast<int>(std::strlen(s)));
}

const char* TStringNomFitx::extension() const {
  const char* s = c_str();
  const int dot = ExtDot(s);
  return dot >= 0 ? s + dot + 1 : s + std::strlen(s);
}

bool TStringNomFitx::es_extension(const char* ext) const {
  if (!ext) ext = "";
  if (ext[0] == '.') ext++;
  const char* mine = extension();
  size_t i = 0;
  for (; mine[i] && ext[i]; i++)
    if (FoldAscii(static_cast<unsigned char>(mine[i])) != FoldAscii(static_cast<unsigned char>(ext[i]))) return false;
  // The loop stops at the first terminator on either side, so the two characters are equal here
  // only when both texts have ended: "jp" against "jpg" compares 0 with 'g' and fails.
  return mine[i] == ext[i];
}

int TStringNomFitx::GetDepthLevel() const {
  VectorS<DString> parts;
  SplitComponents(c_str(), parts);
  return parts.Count();
}

bool TStringNomFitx::Path_Absoluto() const {
  const char* s = c_str();
  if (IsSep(s[0])) return true;
  const unsigned char c = FoldAscii(static_cast<unsigned char>(s[0]));
  return c >= 'a' && c <= 'z' && s[1] == ':';
}

void TStringNomFitx::Cambia_Ext(const char* ext) {
  const DString newExt(ext ? ext : "");
  const char* s = c_str();
  const int dot = ExtDot(s);
  // The cut falls before the dot, so a name ending in a bare dot gets no second one: "a." with
  // "txt" becomes "a.txt".
  DString out = dot >= 0 ? Sub(s, 0, dot) : DString(*this);
  if (!newExt.IsEmpty() && newExt[0] != '.') out << '.';
  out << newExt;
  DString::operator=(out);
}

void TStringNomFitx::Anyade_Ext_sinohay(const char* ext) {
  if (extension()[0] == 0) Cambia_Ext(ext);
}

void TStringNomFitx::Set_Path_y_Fitx(const char* folder, const char* file) {
  // Copies first: either argument may point into this string.
  const DString f(folder ? folder : "");
  const DString n(file ? file : "");
  DString out(f);
  const int len = f.Strlen();
  if (len > 0 && !IsSep(f[len - 1])) out << '/';
  out << n;
  DString::operator=(out);
}

void TStringNomFitx::Set_Path(const char* folder) {
  const DString f(folder ? folder : "");
  // The name is a pointer into this string until it is copied here; Set_Path_y_Fitx then replaces
  // the text it came from.
  const DString name(nom_fitx_ext());
  Set_Path_y_Fitx(f, name);
}

void TStringNomFitx::Set_Path_del_Fitx(const TStringNomFitx& other) {
  const DString f = other.npath();
  Set_Path(f);
}

void TStringNomFitx::Set_nom_fitx_ext(const char* name) {
  const DString n(name ? name : "");
  const int sep = LastSep(c_str());
  // The folder with its separator, exactly as written.
  const DString folder = Sub(c_str(), 0, sep + 1);
  DString out(folder);
  out << n;
  DString::operator=(out);
}

void TStringNomFitx::Set_nom_fitx_sinext(const char* name) {
  const DString n(name ? name : "");
  // The old extension has to be saved before Set_nom_fitx_ext drops the whole name. "a/b.txt" with
  // "c" becomes "a/c.txt".
  const DString ext(extension());
  DString file(n);
  if (!ext.IsEmpty()) file << '.' << ext;
  Set_nom_fitx_ext(file);
}

void TStringNomFitx::Set_Final_Slash() {
  const int len = Strlen();
  if (len > 0 && !IsSep(c_str()[len - 1])) *this << '/';
}

TStringNomFitx& TStringNomFitx::cd(const char* relative, bool conFichero) {
  const DString rel(relative ? relative : "");
  const DString name(conFichero ? nom_fitx_ext() : "");
  const TStringNomFitx relPath(rel);
  // An absolute argument becomes the start folder and its steps are not applied again below.
  // Otherwise the start is the current folder: "a/b/f.txt" with conFichero starts from "a/b/", and
  // without it the whole text is the start.
  DString folder = relPath.Path_Absoluto() ? rel : conFichero ? Sub(c_str(), 0, LastSep(c_str()) + 1) : DString(*this);

  // The root (or drive) that the folder starts with stays; the rest is a component list.
  const char* f = folder.c_str();
  DString root;
  int skip = 0;
  if (IsSep(f[0])) {
    root = "/";
    skip = 1;
  } else if (TStringNomFitx(folder).Path_Absoluto()) {
    // A drive keeps its two characters and gains a '/', so "c:\x" is rebuilt as "c:/x".
    root = Sub(f, 0, 2);
    root << '/';
    skip = 2;
  }
  VectorS<DString> parts;
  SplitComponents(f + skip, parts);
  if (!relPath.Path_Absoluto()) {
    VectorS<DString> steps;
    SplitComponents(rel.c_str(), steps);
    for (int i = 0; i < steps.Count(); i++) {
      const DString& step = *steps.At(i);
      // From "a/b/f.txt", "../c" drops "b" and adds "c", giving "a/c/f.txt". From the relative
      // folder "a", "../.." removes "a" and then keeps one "..", since nothing is left to remove.
      // A ".." already at the end is not cancelled by another; both stay.
      if (step != "..")
        parts.Add(step);
      else if (parts.Count() > 0 && *parts.Last() != "..")
        parts.RemoveAndDelete(parts.Count() - 1);
      else if (root.IsEmpty())
        parts.Add(step);  // above a relative start
      // ".." at the root stays at the root
    }
  }
  // Joining the components again also normalises the text: doubled separators, "." steps and a
  // trailing separator disappear, even when the relative argument is null or empty.
  DString out(root);
  for (int i = 0; i < parts.Count(); i++) {
    if (i > 0) out << '/';
    out << *parts.At(i);
  }
  if (conFichero)
    Set_Path_y_Fitx(out, name);
  else
    DString::operator=(out);
  return *this;
}

bool TStringNomFitx::Resta_Path(const char* folder) {
  if (!folder) return false;
  int rest = 0;
  if (!StartsWithFolder(c_str(), folder, rest)) return false;
  // The remainder is taken out as its own string first, because it lies inside the text being
  // replaced. A path equal to the folder becomes empty and still returns true.
  const DString remainder(c_str() + rest);
  DString::operator=(remainder);
  return true;
}

bool TStringNomFitx::Es_Archivo_Hijo(const TStringNomFitx& parent, int& depth) const {
  // Works on a copy so that this path keeps its text. "/a/b/c.txt" below "/a" leaves "b/c.txt", so
  // depth is 2; on false, depth is not written.
  TStringNomFitx copy(*this);
  if (!copy.Resta_Path(parent)) return false;
  depth = copy.GetDepthLevel();
  return true;
}

bool TStringNomFitx::Set_Path_Exe() {
  char buffer[PATH_MAX + 1];
  // readlink writes no terminator. Limiting it to PATH_MAX leaves the last byte of the buffer free
  // for the one set below.
  const ssize_t n = ::readlink("/proc/self/exe", buffer, PATH_MAX);
  if (n <= 0) return false;
  buffer[n] = 0;
  if (IsEmpty()) {
    DString::operator=(buffer);
    return true;
  }
  const TStringNomFitx exe(buffer);
  Set_Path(exe.npath());
  return true;
}

bool TStringNomFitx::Set_Path_AppData() {
  DString folder;
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg && xdg[0]) {
    folder = xdg;
  } else {
    folder = HomeFolder();
    if (folder.IsEmpty()) return false;
    folder << "/.config";
  }
  folder << "/ondrel";
  // The text is changed before the folders are created, so a false from MakeFolders still leaves
  // the new path in place. An unknown home returns earlier with the text untouched.
  Set_Path(folder);
  return MakeFolders(folder);
}

namespace {

bool ReduceWith(TStringNomFitx& path, const DString& folder, const char* macro) {
  if (folder.IsEmpty()) return false;
  int rest = 0;
  if (!StartsWithFolder(path.c_str(), folder.c_str(), rest)) return false;
  DString out(macro);
  // With home "/home/ana", "/home/ana/x" becomes "%USER%/x", and the home folder itself becomes
  // "%USER%" with no separator. The tail is read from path, so path may be assigned only
  // afterwards.
  if (path.c_str()[rest]) out << '/' << (path.c_str() + rest);
  path = out;
  return true;
}

bool ExpandWith(TStringNomFitx& path, const DString& folder, const char* macro) {
  const size_t n = std::strlen(macro);
  const char* s = path.c_str();
  // The macro must match in exact case and fill a whole component: "%USER%" and "%USER%/x"
  // qualify, "%USER%x" does not.
  if (std::strncmp(s, macro, n) != 0 || (s[n] && !IsSep(s[n]))) return false;
  if (folder.IsEmpty()) return false;
  DString out(folder);
  if (s[n] && s[n + 1]) out << '/' << (s + n + 1);
  path = out;
  return true;
}

DString MyDocs() {
  DString docs, name;
  // The result is not checked because a failure leaves docs empty, and ReduceWith and ExpandWith
  // both refuse an empty folder.
  TStringNomFitx::GetMyDocsPath(docs, name);
  return docs;
}

}  // namespace

bool TStringNomFitx::ReducePathUser(bool) { return ReduceWith(*this, HomeFolder(), "%USER%"); }

// Without a documents folder MyDocs() is the home folder, so paths anywhere in the home are then
// reduced to this form. Expanding uses whatever MyDocs() returns at that moment.
bool TStringNomFitx::ReducePathMyDocs(bool) { return ReduceWith(*this, MyDocs(), "%MYDOCS%"); }

bool TStringNomFitx::ExpandePathUser(bool) {
  return ExpandWith(*this, MyDocs(), "%MYDOCS%") || ExpandWith(*this, HomeFolder(), "%USER%");
}

bool TStringNomFitx::Verifica_Existencia_Carpeta(bool conFichero) const {
  return TFitxUtils::Verifica_Existencia_Carpeta(*this, conFichero);
}

bool TStringNomFitx::operator==(const TStringNomFitx& other) const {
  const unsigned char* a = reinterpret_cast<const unsigned char*>(c_str());
  const unsigned char* b = reinterpret_cast<const unsigned char*>(other.c_str());
  // When one text ends first, its 0 differs from the other's character and the loop returns, so
  // neither pointer runs past its end. Letter case counts here, unlike in Resta_Path.
  for (; *a || *b; a++, b++)
    if (FoldSep(*a) != FoldSep(*b)) return false;
  return true;
}

bool TStringNomFitx::operator<(const TStringNomFitx& other) const {
  const unsigned char* a = reinterpret_cast<const unsigned char*>(c_str());
  const unsigned char* b = reinterpret_cast<const unsigned char*>(other.c_str());
  // The first pass ignores ASCII case and decides most orderings of differing names. Only when it
  // ties does the second pass compare exact bytes: "a.TXT" comes before "a.txt" because 'T' is 84
  // and 't' is 116. Texts equal under == return false both ways, as a strict ordering needs.
  for (size_t i = 0;; i++) {
    const unsigned char x = FoldAscii(a[i]), y = FoldAscii(b[i]);
    if (x != y) return x < y;
    if (!x) break;
  }
  for (size_t i = 0;; i++) {
    const unsigned char x = FoldSep(a[i]), y = FoldSep(b[i]);
    if (x != y) return x < y;
    if (!x) return false;
  }
}

bool TStringNomFitx::GetDrives(VectorS<DString>& drives) {
  drives.Clear(true);
  drives.Add(DString("/"));
  return true;
}

bool TStringNomFitx::GetMyDocsPath(DString& path, DString& displayName) {
  const DString home = HomeFolder();
  if (home.IsEmpty()) return false;
  DString docs(home);
  docs << "/Documents";
  struct stat info;
  if (::stat(Path_Sistema(docs).c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
    path = docs;
    displayName = "Documents";
    return true;
  }
  // Not every home has a documents folder: the home folder stands in for it.
  path = home;
  const char* name = std::strrchr(home.c_str(), '/');
  // "/home/ana" shows as "ana". When nothing follows the last '/', as with a home of "/", the
  // whole path is shown instead.
  displayName = name && name[1] ? name + 1 : home.c_str();
  return true;
}

// ---- The boundary to the operating system --------------------------------------------------

namespace {

// The entry of folder whose name equals name without regard to case (the first in byte
// order when several do); empty when none.
DString FindEntryNoCase(const char* folder, const DString& name) {
  DIR* dir = ::opendir(folder);
  if (!dir) return DString();
  DString wanted(name);
  Utf8ToUpper(wanted);
  DString best;
  while (const struct dirent* e = ::readdir(dir)) {
    DString candidate(e->d_name);
    Utf8ToUpper(candidate);
    if (candidate.Strcmp(wanted) != 0) continue;
    // readdir returns entries in no fixed order, so keeping the smallest name makes the choice the
    // same on each run. With "A.txt" and "a.txt" both present, "A.txt" wins.
    if (best.IsEmpty() || best.Strcmp(e->d_name) > 0) best = e->d_name;
  }
  ::closedir(dir);
  return best;
}

}  // namespace

DString JoinPath(const DString& folder, const DString& name) {
  DString out(folder);
  const int n = folder.Strlen();
  if (n > 0 && folder[n - 1] != '/' && folder[n - 1] != '\\') out << '/';
  out << name;
  return out;
}

std::string JoinPath(const std::string& folder, const std::string& name) {
  if (folder.empty() || folder.back() == '/' || folder.back() == '\\') return folder + name;
  return folder + "/" + name;
}

DString Path_Sistema(const CDString& path) {
  DString p(path);
  if (p.IsEmpty()) return p;
  if (path.GetCodepage() != CODEPAGE_DEFAULT_ZARN) p.ConvertCodepage(CODEPAGE_DEFAULT_ZARN);
  p.Sustituye('\\', '/');
  struct stat st;
  // A path that exists as written returns here without any folder being read. lstat also accepts a
  // symbolic link whose target is missing, so the link can still be named and deleted.
  if (::lstat(p.c_str(), &st) == 0) return p;

  // Walk the components: keep those that exist as written, replace the others by an entry
  // of the same name in another case; from the first one without a match on, keep the text.
  const char* s = p.c_str();
  DString out;
  int i = 0;
  if (s[0] == '/') {
    out = "/";
    i = 1;
  }
  // With "/data/sub" on disk, "/Data/Sub/new.txt" becomes "/data/sub/new.txt": two components are
  // replaced and the last has no match. After a miss this turns false, since nothing can be looked
  // up below a folder that was not found.
  bool resolving = true;
  for (;;) {
    int j = i;
    while (s[j] && s[j] != '/') j++;
    const DString comp = Sub(s, i, j);
    // Empty components, from doubled separators, are left out of the result. "." and ".." are
    // copied without a lookup.
    if (!comp.IsEmpty()) {
      DString name(comp);
      if (resolving && comp != "." && comp != "..") {
        if (::lstat(JoinPath(out, comp).c_str(), &st) != 0) {
          const DString found = FindEntryNoCase(out.IsEmpty() ? "." : out.c_str(), comp);
          if (found.IsEmpty())
            resolving = false;
          else
            name = found;
        }
      }
      out = JoinPath(out, name);
    }
    if (!s[j]) break;
    i = j + 1;
    if (!s[i]) {  // a trailing separator stays
      out << '/';
      break;
    }
  }
  return out;
}

void Error_Abre_Fichero(DString* error, bool forWriting, const char* path, const char* extra) {
  if (!error) return;
  if (!path) path = "";
  // The message is built apart from the output, so path and extra may point into the old error
  // text.
  DString text;
  text << (forWriting ? "Error writing " : "Error: ") << path << (forWriting ? " file." : " File not found");
  if (extra && extra[0]) text << ' ' << extra;
  if (TFitxUtils::Es_Solo_Lectura(TStringNomFitx(path))) text << " File is ReadOnly";
  *error = text;
}

// ---- TFitxUtils ----------------------------------------------------------------------------

bool TFitxUtils::Es_Solo_Lectura(const TStringNomFitx& path) {
  struct stat st;
  if (!StatPath(path, st)) return false;
  // Tests the owner's permission bit, not whether this process may write. A missing file counts as
  // not read-only.
  return (st.st_mode & S_IWUSR) == 0;
}

bool TFitxUtils::Existe_Archivo_Disco(const TStringNomFitx& path) {
  if (path.IsEmpty()) return false;
  struct stat st;
  // stat follows symbolic links, so a link to a file counts as a file and a link with a missing
  // target does not exist.
  return StatPath(path, st) && !S_ISDIR(st.st_mode);
}

bool TFitxUtils::Verifica_Existencia_Archivo(const TStringNomFitx& path) {
  TContainerHandlerUMB* handler = GetContainerHandlerUMB();
  if (handler && !path.IsEmpty()) {
    // A path into a container the handler reads names a member, never a file on disk (the
    // container is a file): the handler answers, without a search of the disk for the path
    // (which reads the folders on the way when the path does not exist as written). Only a
    // member found costs a look at the container itself.
    const TStringNomFitx container(path.npath_contenedor());
    if (!container.IsEmpty() && handler->Recognise(container))
      return handler->MemberExists(path) && Existe_Archivo_Disco(container);
  }
  if (Existe_Archivo_Disco(path)) return true;
  if (!handler || path.IsEmpty()) return false;
  const TStringNomFitx container(path.npath_contenedor());
  // For an ordinary missing file this half is its folder, which is not a file, so the handler is
  // not asked.
  if (!Existe_Archivo_Disco(container)) return false;
  return handler->MemberExists(path);
}

bool TFitxUtils::Verifica_Existencia_Archivo_Sin_Extension(const TStringNomFitx& path) {
  const DString name(path.nom_fitx_ext());
  if (name.IsEmpty()) return false;
  const DString folder = Path_Sistema(DString(path.npath()));
  DIR* dir = ::opendir(folder.IsEmpty() ? "." : folder.c_str());
  if (!dir) return false;
  const size_t n = static_cast<size_t>(name.Strlen());
  bool found = false;
  while (const struct dirent* e = ::readdir(dir)) {
    const char* entry = e->d_name;
    // The length test comes first so that entry[n] is inside the name. For "report", both
    // "report.txt" and "report.tar.gz" match, but "report" itself does not.
    if (std::strlen(entry) <= n || entry[n] != '.') continue;
    bool same = true;
    for (size_t i = 0; i < n && same; i++)
      same = FoldAscii(static_cast<unsigned char>(entry[i])) == FoldAscii(static_cast<unsigned char>(name[static_cast<int>(i)]));
    if (!same) continue;
    DString full(folder.IsEmpty() ? "." : folder.c_str());
    full << '/' << entry;
    struct stat st;
    if (::stat(full.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) {
      found = true;
      break;
    }
  }
  ::closedir(dir);
  return found;
}

bool TFitxUtils::Verifica_Existencia_Carpeta(const TStringNomFitx& path, bool conFichero) {
  const DString folder = conFichero ? path.npath() : DString(path);
  if (folder.IsEmpty()) return conFichero;  // a bare file name lies in the current folder
  struct stat st;
  return StatPath(folder, st) && S_ISDIR(st.st_mode);
}

bool TFitxUtils::Delete_File(const TStringNomFitx& path) {
  if (path.IsEmpty()) return false;
  // The path is resolved first, so asking for "a.txt" deletes "A.TXT" when only that spelling
  // exists. unlink removes a symbolic link itself, not its target.
  const DString sys = Path_Sistema(path);
  return ::unlink(sys.c_str()) == 0;
}

bool TFitxUtils::Move_File(const TStringNomFitx& from, const TStringNomFitx& to) {
  const DString src = Path_Sistema(from);
  const DString dst = Path_Sistema(to);
  struct stat st;
  if (::lstat(src.c_str(), &st) != 0) return false;
  // rename would silently replace an existing target, so its presence has to be ruled out
  // beforehand.
  if (::lstat(dst.c_str(), &st) == 0) return false;
  if (::rename(src.c_str(), dst.c_str()) == 0) return true;
  // EXDEV means that the two paths are on different file systems, where rename cannot work. The
  // data is copied instead, and the source is removed only after the copy reports success.
  if (errno != EXDEV) return false;
  DString error;
  if (!Copy_File(from, to, error, false, nullptr)) return false;
  return ::unlink(src.c_str()) == 0;
}

bool TFitxUtils::Copy_File(const TStringNomFitx& source, const TStringNomFitx& target, DString& error,
                           bool overwrite, TMonitorProc* monitor) {
  if (monitor) monitor->title = target.nom_fitx_ext();
  if (Verifica_Existencia_Archivo(target)) {
    if (!overwrite) return true;
    // Copying a file onto itself would truncate it first.
    struct stat a, b;
    // Device and inode together identify a file, so this also catches two spellings of one path
    // and links to the same file.
    if (StatPath(source, a) && StatPath(target, b) && a.st_dev == b.st_dev && a.st_ino == b.st_ino) return true;
  }
  if (!Verifica_Existencia_Archivo(source)) {
    error = "File not found ";
    error << source;
    return false;
  }
  TFicheroUMB in, out;
  if (!in.Abre(source, FICHUMB_READ | FICHUMB_BINARY, &error)) {
    error = "Can't open file to read ";
    error << source;
    return false;
  }
  if (!out.Abre(target, FICHUMB_WRITE | FICHUMB_BINARY, &error)) {
    error = "Can't open file to write ";
    error << target;
    return false;
  }
  const int64_t size = in.FileSize64();
  bool ok = size >= 0 && in.Copia_Datos(out, size, monitor, size > 1000000);
  // A cancelled copy fails like any other and loses its target, but no write error is reported for
  // it.
  const bool cancelled = monitor && monitor->cancel;
  in.CierraEx(true, nullptr);
  DString closeError;
  // A failed close makes the whole copy fail. Both files are closed before the target is deleted
  // below.
  if (!out.CierraEx(true, &closeError)) ok = false;
  if (monitor) monitor->text = "";
  if (!ok) {
    if (!cancelled) Error_Abre_Fichero(&error, true, target, nullptr);
    Delete_File(target);
  }
  return ok;
}

namespace {
// Guards the function and its user pointer as a pair, so that Disk_Free cannot call one source
// with the pointer of another.
std::mutex g_diskFreeMutex;
TFitxUtils::TDiskFreeFn g_diskFreeFn = nullptr;
void* g_diskFreeUser = nullptr;
}  // namespace

void TFitxUtils::SetDiskFreeSource(TDiskFreeFn fn, void* user) {
  std::lock_guard<std::mutex> lock(g_diskFreeMutex);
  g_diskFreeFn = fn;
  g_diskFreeUser = fn ? user : nullptr;
}

bool TFitxUtils::Disk_Free(const TStringNomFitx& path, int64_t& bytes) {
  {
    std::lock_guard<std::mutex> lock(g_diskFreeMutex);
    // The source is called with the mutex held, so it must not call Disk_Free or SetDiskFreeSource
    // itself: the mutex is not recursive.
    if (g_diskFreeFn) return g_diskFreeFn(g_diskFreeUser, path.c_str(), bytes);
  }
  DString sys = Path_Sistema(path);
  struct statvfs vfs;
  if (sys.IsEmpty()) sys = ".";
  // A file that has not been created yet cannot be queried, so its folder is tried next; an empty
  // path or folder means the current one.
  if (::statvfs(sys.c_str(), &vfs) != 0) {
    DString folder = Path_Sistema(DString(path.npath()));
    if (folder.IsEmpty()) folder = ".";
    if (::statvfs(folder.c_str(), &vfs) != 0) return false;
  }
  // Both factors are widened before the multiplication so that large volumes do not overflow a
  // narrower type: 1000 available blocks of 4096 bytes give 4096000.
  bytes = static_cast<int64_t>(vfs.f_bavail) * static_cast<int64_t>(vfs.f_frsize);
  return true;
}

void TFitxUtils::GetExtensionFromFilter(DString filter, int index, DString& extension) {
  extension = "";
  if (index < 1) return;
  // Entries alternate: description, pattern. The pattern of entry index is field 2*index-1.
  const char* s = filter.c_str();
  int field = 0;
  // In "Text (*.txt)|*.txt|All (*.*)|*.*", index 1 reads field 1 and gives "txt". Index 2 reads
  // field 3, "*.*", where the wildcard after the dot leaves the extension empty.
  const int wanted = 2 * index - 1;
  int start = 0;
  for (int i = 0;; i++) {
    if (!s[i] || s[i] == '|') {
      if (field == wanted) {
        const DString pattern = Sub(s, start, i);
        // The first pattern of a list "*.jpg;*.jpeg".
        const char* p = pattern.c_str();
        int end = 0;
        while (p[end] && p[end] != ';') end++;
        const DString first = Sub(p, 0, end);
        const char* dot = std::strrchr(first.c_str(), '.');
        if (!dot || std::strchr(dot + 1, '*') || std::strchr(dot + 1, '?')) return;
        extension = dot + 1;
        return;
      }
      if (!s[i]) return;
      field++;
      start = i + 1;
    }
  }
}

bool TFitxUtils::SplitFile(const TStringNomFitx& container, const TStringNomFitx& targetFolder, bool overwrite,
                           DString& error, TMonitorProc* monitor) {
  if (!Existe_Archivo_Disco(container)) {
    Error_Abre_Fichero(&error, false, container, nullptr);
    return false;
  }
  TContainerHandlerUMB* handler = GetContainerHandlerUMB();
  if (!handler || !handler->Recognise(container)) {
    error = "Not a container file ";
    error << container;
    return false;
  }
  VectorS<DString> members;
  // An error stops the work at once here and in the loop below; members already extracted stay in
  // the target folder.
  if (!handler->ListMembers(container, members, &error)) return false;
  for (int i = 0; i < members.Count(); i++) {
    const DString& member = *members.At(i);
    // Members are plain file names: a separator or ".." could place the file outside the
    // target folder, so such an archive is refused.
    const bool unsafe = member.IsEmpty() || member.strchr(0, '/') >= 0 || member.strchr(0, '\\') >= 0 ||
                        member == "." || member == "..";
    if (unsafe) {
      error = "Bad member name ";
      error << member;
      return false;
    }
    TStringNomFitx target;
    target.Set_Path_y_Fitx(targetFolder, member);
    // The folder is created only when there is a member to place in it, so a container without
    // members leaves no new folder.
    if (!Verifica_Existencia_Carpeta(targetFolder, false) && !MakeFolders(targetFolder)) {
      Error_Abre_Fichero(&error, true, target, nullptr);
      return false;
    }
    if (!overwrite && Existe_Archivo_Disco(target)) continue;
    if (!handler->ExtractMember(container, member, target, &error, monitor)) return false;
    if (monitor && monitor->cancel) return false;
  }
  return true;
}

TStringNomFitx TFitxUtils::Nombre_Temporal_Proceso(const TStringNomFitx& path, const char* suffix) {
  // For Borra_Temporales_Huerfanos to find such a name, its prefix must include the dot before the
  // id: "doc.txt." and ".$$$" match "doc.txt.4711.$$$".
  TStringNomFitx name(path);
  name << "." << static_cast<int>(::getpid()) << (suffix ? suffix : "");
  return name;
}

namespace {

// Whether the process with this id has ended. A process we may not signal still runs.
bool ProcesoTerminado(long pid) {
  // kill gives 0 and negative ids a meaning for process groups, and an id above INT_MAX would
  // change when narrowed to pid_t, so none of these is probed.
  if (pid <= 0 || pid > INT_MAX || pid == static_cast<long>(::getpid())) return false;
  // Signal 0 delivers nothing and only checks the id. Only ESRCH means that no such process
  // exists; EPERM means that it runs under another user.
  return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

}  // namespace

int32_t TFitxUtils::Borra_Temporales_Huerfanos(const TStringNomFitx& folder, const char* prefix, const char* suffix,
                                               bool anyTail) {
  if (!prefix) prefix = "";
  if (!suffix) suffix = "";
  const size_t prefixLength = std::strlen(prefix), suffixLength = std::strlen(suffix);
  const DString sys = Path_Sistema(folder.IsEmpty() ? TStringNomFitx(".") : folder);
  // Names are collected first and removed after the folder is closed, because deleting entries
  // while readdir is walking them can affect what it returns.
  std::vector<std::string> stale;
  if (DIR* d = ::opendir(sys.c_str())) {
    while (const dirent* e = ::readdir(d)) {
      const char* name = e->d_name;
      if (std::strncmp(name, prefix, prefixLength) != 0) continue;
      const char* digits = name + prefixLength;
      const char* p = digits;
      long pid = 0;
      while (*p >= '0' && *p <= '9' && p - digits < 10) pid = pid * 10 + (*p++ - '0');
      // At least one and at most ten digits must follow the prefix. An eleventh digit means that
      // the number was not read whole, so the entry is left alone.
      if (p == digits || (*p >= '0' && *p <= '9')) continue;
      if (std::strncmp(p, suffix, suffixLength) != 0 || (!anyTail && p[suffixLength] != 0)) continue;
      if (ProcesoTerminado(pid)) stale.emplace_back(name);
    }
    ::closedir(d);
  }
  int32_t removed = 0;
  for (const std::string& name : stale) {
    std::error_code ignored;
    // A symbolic link goes itself; what it points to stays.
    if (std::filesystem::remove_all(std::string(sys.c_str()) + "/" + name, ignored) > 0) removed++;
  }
  return removed;
}
