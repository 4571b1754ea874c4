// The engine library's configuration: one process-wide store of named settings, loaded from
// and saved to a file in the application-data folder, and typed variables (TvarConfig) that
// read their value from the store the first time they are asked.
//
// File form: a UTF-8 text with a byte-order mark, one setting per line, "name=value". Lines
// that are empty or start with '#' are ignored. Names are trimmed of blanks; values are kept
// as written except for the escapes "\\", "\n" and "\r". Save writes the settings sorted by
// name between a first line "# Ondrel engine settings (the last line is # end)" and a last line
// "# end", through a temporary file that replaces the old one only when it is complete, so that a run killed at
// any moment leaves the old file or the new one whole. A file without a byte-order mark is
// read as Windows-1252 (one written by hand); one with a UTF-16 mark as UTF-16.
//
// A file that does not read whole is damaged (TLecturaConfig): it is empty, it was cut short
// (a file whose first line promises the end line and has none; one written before the end
// line existed, first line "# Ondrel engine settings", whose last line has no line end), it
// is larger than kMaxBytes, or lines in it do not read (any line that is not
// blank, a comment or "name=value" with a name of printable ASCII characters; a line with
// control characters, or bytes that are not UTF-8 in a UTF-8 file). What reads of a damaged
// file is used, and the store writes nothing over it until it has been kept aside
// (ApartaDanado): a save would lose what did not read. A value that does not read as its
// setting's type is no damage: it is kept as it is, and the setting's default is used.
//
// The store marks what changed since it was last read or saved (a setting set to the value it
// already holds is no change), so that a caller can write the file as settings change
// (SaveIfChanged) rather than only at the end of a run.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>

#include "DString.h"
#include "NomFitx.h"

// What reading a settings file found (TConfigStore::Load).
struct TLecturaConfig {
  bool danado = false;          // it does not read whole: one of the five below
  bool noLeido = false;         // it cannot be read at all (LoadDefault)
  bool vacio = false;           // nothing in it but blanks
  bool cortado = false;         // cut short
  bool grande = false;          // larger than TConfigStore::kMaxBytes: only its beginning was read
  int32_t ilegibles = 0;        // lines that do not read
  int32_t primeraIlegible = 0;  // the number of the first of them (1 for the first line)
  int32_t leidos = 0;           // settings read
  TStringNomFitx apartado;      // where LoadDefault kept the damaged file (empty: not kept aside)
  // What is wrong, in English, for the log ("cut short, 3 lines do not read").
  DString Describe() const;
};

class TConfigStore {
 public:
  // The store of the process.
  static TConfigStore& Global();
  // The file of the global store: the application-data folder and "brevane.cfg".
  static TStringNomFitx DefaultFile();

  // The most of a settings file that is read (a real one holds some kilobytes).
  static constexpr int64_t kMaxBytes = 8 * 1024 * 1024;
  // The first and last lines Save writes.
  static constexpr const char* kPrimeraLinea = "# Ondrel engine settings (the last line is # end)";
  static constexpr const char* kUltimaLinea = "# end";
  // The first line of the files written before the end line.
  static constexpr const char* kPrimeraLineaAnterior = "# Ondrel engine settings";

  // Replaces the contents with the settings of file (of its first kMaxBytes); lectura tells
  // what was found. False, with the reason in error and the contents unchanged, only when
  // the file cannot be read at all. A damaged file is not written over (Save, SaveIfChanged)
  // until ApartaDanado has kept it aside.
  bool Load(const TStringNomFitx& file, DString* error = nullptr, TLecturaConfig* lectura = nullptr);
  // Keeps the damaged file Load read aside (TArchivosDanados::Aparta) and lets the store write
  // that name again. False with the reason in error when it cannot be renamed (it stays
  // protected) or no damaged file was read.
  bool ApartaDanado(TStringNomFitx& apartado, DString* error = nullptr);
  // Writes every setting to file (see Load for the one file it leaves alone).
  bool Save(const TStringNomFitx& file, DString* error = nullptr) const;
  // Load and Save with DefaultFile(). LoadDefault treats a missing file as an empty store, and
  // keeps a damaged file aside at once (lectura->apartado tells where), one that cannot be
  // read at all too (the result is then false).
  bool LoadDefault(DString* error = nullptr, TLecturaConfig* lectura = nullptr);
  bool SaveDefault(DString* error = nullptr) const;
  // Whether a setting was set to another value, added or removed since the store was last
  // read (Load) or written to its file (SaveDefault, SaveIfChanged).
  bool Changed() const;
  // Writes the store to file when it changed since (nothing to do is a success). The mark
  // goes only when the file was written, and only for the changes the file holds: a setting
  // set while the file was being written leaves the store changed. Any thread; writes of one
  // store never overlap.
  bool SaveIfChanged(const TStringNomFitx& file, DString* error = nullptr);

  // The text of a setting; false (value untouched) when the store does not hold it.
  bool GetText(const char* name, DString& value) const;
  void SetText(const char* name, const char* value);
  bool Remove(const char* name);
  void Clear();
  int32_t Count() const;
  // Grows whenever the contents are replaced (Load, Clear), so that variables read again.
  uint32_t Generation() const;

 private:
  // Writes text (the store's as of change count changes) to file; marks it saved when asked.
  bool Write(const TStringNomFitx& file, const std::string& text, uint64_t changes, bool mark, DString* error) const;
  // The file's text and the change count it holds; false when file is the damaged one Load
  // read, not kept aside yet.
  bool Text(const TStringNomFitx& file, std::string& text, uint64_t& changes) const;

  mutable std::mutex mutex_;
  mutable std::mutex writing_;  // one write of the store's file at a time
  std::map<std::string, std::string> values_;
  uint32_t generation_ = 1;
  uint64_t changes_ = 0;                // grows with every change of a value
  mutable uint64_t savedChanges_ = 0;   // changes_ as of the last read or write of the file
  std::string danado_;  // the damaged file Load read, until it is kept aside
};

// A configuration variable: a name, a type, a default and a value read lazily from a store.
// Texts are stored as they are; booleans as "true"/"false" (also read: "1"/"0"); integers in
// decimal; reals in the shortest form that reads back exactly. A stored text that does not
// read as the type leaves the default.
class TvarConfig {
 public:
  explicit TvarConfig(const char* name, TConfigStore* store = nullptr)
      : name_(name ? name : ""), store_(store ? store : &TConfigStore::Global()) {}
  virtual ~TvarConfig() = default;

  // Reads the value from the store when it was not read yet (or the store was reloaded).
  // True when the store holds a value of the right form; otherwise the value is the default.
  bool ReadVal2();
  // Forgets the value read, so the next use reads the store again.
  void Invalida() { generation_ = 0; }
  const DString& Nombre() const { return name_; }

 protected:
  virtual bool Parse(const DString& text) = 0;
  virtual void ResetToDefault() = 0;
  virtual DString Format() const = 0;
  void Store();

  DString name_;
  TConfigStore* store_;
  uint32_t generation_ = 0;  // the store generation the value was read in; 0: not read
  bool found_ = false;
};

template <class T>
class TvarConfigT : public TvarConfig {
 public:
  TvarConfigT(const char* name, const T& defaultValue, TConfigStore* store = nullptr)
      : TvarConfig(name, store), default_(defaultValue), value_(defaultValue) {}

  // The value (read from the store on first use).
  const T& GetValor() {
    ReadVal2();
    return value_;
  }
  // Sets the value and writes it into the store (saved with the store).
  void SetValor(const T& value) {
    ReadVal2();
    value_ = value;
    Store();
  }
  const T& GetDefault() const { return default_; }

 protected:
  bool Parse(const DString& text) override;
  void ResetToDefault() override { value_ = default_; }
  DString Format() const override;

 private:
  T default_;
  T value_;
};

using TvarConfigBool = TvarConfigT<bool>;
using TvarConfigInt = TvarConfigT<int32_t>;
using TvarConfigFloat = TvarConfigT<double>;
using TvarConfigTexto = TvarConfigT<DString>;

// The four supported types (defined in Config.cpp).
template <> bool TvarConfigT<bool>::Parse(const DString& text);
template <> DString TvarConfigT<bool>::Format() const;
template <> bool TvarConfigT<int32_t>::Parse(const DString& text);
template <> DString TvarConfigT<int32_t>::Format() const;
template <> bool TvarConfigT<double>::Parse(const DString& text);
template <> DString TvarConfigT<double>::Format() const;
template <> bool TvarConfigT<DString>::Parse(const DString& text);
template <> DString TvarConfigT<DString>::Format() const;
