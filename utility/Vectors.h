// Dynamic arrays of element pointers: VectorI (base), VectorS (stores copies),
// VectorP (stores the caller's pointers) and VectorPO (pointers kept sorted).
//
// Every element is a separate heap object; the array holds only pointers, so element
// addresses stay valid while the array grows. Misuse (bad index, empty slot, null item,
// full fixed-size array, failed allocation) throws TXErrorVectoresPV with a numeric code:
//
//   6  Grow: the array is full and the grow step is 0
//   7  At/Last: index outside the vector      8  At/Last: the slot is null
//   9  Get: index outside the vector          10 Get: the slot is null
//   12 VectorS::Add: negative index after the base
//   13 VectorS::AddNew: negative index after the base
//   14 Insert: negative index after the base
//   15 an allocation returned null            16 a null item was added
#pragma once

#include <cstdint>
#include <climits>
#include <cstdlib>
#include <cstring>

// The container error. Nothing in the system catches it by type: it marks a programming error.
class TXErrorVectoresPV {
 public:
  explicit TXErrorVectoresPV(int32_t c) : code(c) {}
  int32_t code;
};

// Stops in an attached debugger, then throws TXErrorVectoresPV(code). The other arguments
// are only for a debugger's view.
[[noreturn]] void Error_Vectores_PV_x(int code, const char* text, int count, int index, int capacity,
                                      int step);

// Returns when pointer is not null; otherwise raises error 15.
void Verifica_Ptr(const void* pointer, int elementSize, int count);

template <class T>
class VectorI {
 public:
  explicit VectorI(int capacity_ = 0, int step = 10, bool owns = true)
      : self(this), ownsElements(owns), count(0), capacity(0), growStep(step), baseIndex(0),
        slots(nullptr) {
    if (capacity_ > 0) {
      slots = static_cast<T**>(std::calloc(static_cast<size_t>(capacity_), sizeof(T*)));
      Verifica_Ptr(slots, sizeof(T*), capacity_);
      capacity = capacity_;
    }
  }
  VectorI(const VectorI&) = delete;
  VectorI& operator=(const VectorI&) = delete;

  virtual ~VectorI() {
    if (ownsElements) DeleteAll();
    count = 0;
    if (!borrowedSlots) std::free(slots);
    slots = nullptr;
  }

  int Count() const { return count; }

  // Makes room for n more slots and adds them as null slots.
  void Grow(int n) {
    if (n <= 0) return;
    if (static_cast<int64_t>(count) + n > capacity) {
      if (growStep == 0) Error_Vectores_PV_x(6, "", count, n, capacity, 0);
      // Computed wide: an absurd index handed to Insert must fail as an allocation error,
      // not wrap around. A negative step never leaves fewer slots than needed.
      const int64_t needed = static_cast<int64_t>(count) + n;
      int64_t wanted = needed + growStep + 2;
      if (wanted < needed) wanted = needed;
      if (wanted > INT32_MAX) Error_Vectores_PV_x(15, "", count, n, capacity, growStep);
      const int newCapacity = static_cast<int>(wanted);
      T** fresh = static_cast<T**>(std::calloc(static_cast<size_t>(newCapacity), sizeof(T*)));
      Verifica_Ptr(fresh, sizeof(T*), newCapacity);
      if (slots && count > 0) std::memcpy(fresh, slots, sizeof(T*) * static_cast<size_t>(count));
      if (!borrowedSlots) std::free(slots);
      borrowedSlots = false;
      slots = fresh;
      capacity = newCapacity;
    }
    count += n;
  }

  // Stores the caller's pointer at index (index < 0 appends). An index at or beyond the
  // count extends the vector with null slots up to it; an occupied slot shifts the rest up;
  // a null slot is filled in place. Returns the slot index used.
  int Insert(T* item, int index) {
    if (!item) Error_Vectores_PV_x(16, "", count, index, capacity, growStep);
    const int oldCount = count;
    if (index < 0) {
      Grow(1);
      index = oldCount;
    } else {
      index -= baseIndex;
      if (index < 0) Error_Vectores_PV_x(14, "", count, index, capacity, growStep);
      if (index >= oldCount) {
        if (index == INT32_MAX) Error_Vectores_PV_x(15, "", count, index, capacity, growStep);
        Grow(index - oldCount + 1);
      } else if (slots[index]) {
        Grow(1);
        std::memmove(slots + index + 1, slots + index, sizeof(T*) * static_cast<size_t>(oldCount - index));
      }
    }
    slots[index] = item;
    return index;
  }

  T* At(int index) const {
    const int i = index - baseIndex;
    if (i < 0 || i >= count) Error_Vectores_PV_x(7, "", count, index, capacity, growStep);
    if (!slots[i]) Error_Vectores_PV_x(8, "", count, index, capacity, growStep);
    return slots[i];
  }

  T* Get(int index) const {
    const int i = index - baseIndex;
    if (i < 0 || i >= count) Error_Vectores_PV_x(9, "", count, index, capacity, growStep);
    if (!slots[i]) Error_Vectores_PV_x(10, "", count, index, capacity, growStep);
    return slots[i];
  }

  T* Last() const { return At(baseIndex + count - 1); }

  bool IsValid(int index) const {
    const int i = index - baseIndex;
    return i >= 0 && i < count && slots[i] != nullptr;
  }

  // Index (plus the base) of the first slot holding that very pointer; -1 when absent.
  int Find(const T* item) const {
    for (int i = 0; i < count; i++)
      if (slots[i] == item) return i + baseIndex;
    return -1;
  }

  // Removes a slot without deleting its element; returns the new count. An index outside
  // the vector changes nothing.
  int Remove(int index) {
    if (index < 0 || index >= count) return count;
    std::memmove(slots + index, slots + index + 1, sizeof(T*) * static_cast<size_t>(count - index - 1));
    count--;
    slots[count] = nullptr;
    return count;
  }

  // Removes a slot and deletes its element when the vector owns its elements.
  void RemoveAndDelete(int index) {
    const int i = index - baseIndex;
    if (i < 0 || i >= count) return;
    T* item = slots[i];
    Remove(i);
    if (ownsElements) delete item;
  }

  // Deletes the elements when asked, frees the slot array; the vector stays usable.
  void Clear(bool deleteElements) {
    for (int i = 0; i < count; i++) {
      if (slots[i]) {
        if (deleteElements) delete slots[i];
        slots[i] = nullptr;
      }
    }
    if (!borrowedSlots) std::free(slots);
    borrowedSlots = false;
    slots = nullptr;
    if (growStep <= 0) growStep = capacity;
    capacity = 0;
    count = 0;
  }

  // Exchanges two slots; false for equal indices or an index outside the vector.
  bool Swap(int a, int b) {
    a -= baseIndex;
    b -= baseIndex;
    if (a == b || a < 0 || b < 0 || a >= count || b >= count) return false;
    T* t = slots[a];
    slots[a] = slots[b];
    slots[b] = t;
    return true;
  }

  // Serves the vector from n slots at memory owned by someone else (a document's arena),
  // all in use: count and capacity become n. The vector's own slot array is released first;
  // the borrowed one is never freed, and growing moves the slots to an array of its own.
  void UseBorrowedSlots(T** memory, int n) {
    if (!borrowedSlots && slots) std::free(slots);
    slots = memory;
    count = capacity = n;
    borrowedSlots = true;
  }

  VectorI* self;        // the object's own address
  bool ownsElements;    // the destructor deletes the elements
  bool borrowedSlots = false;  // slots belong to someone else (UseBorrowedSlots)
  int32_t count;        // slots in use, null ones included
  int32_t capacity;     // slots allocated
  int32_t growStep;     // extra slots added on growth; 0: fixed size
  int32_t baseIndex;    // index of the first element
  T** slots;            // capacity pointers, null when capacity is 0

 protected:
  void DeleteAll() {
    for (int i = 0; i < count; i++) {
      delete slots[i];
      slots[i] = nullptr;
    }
  }
};

// Owning array that stores a copy of each added element.
template <class T>
class VectorS : public VectorI<T> {
 public:
  explicit VectorS(int capacity = 0, int step = 10) : VectorI<T>(capacity, step, true) {}
  ~VectorS() override = default;

  // Stores a copy of *item at index (index < 0 appends; an index beyond the count appends).
  // Returns the slot index used.
  virtual int Add(const T* item, int index = -1) {
    if (!item) Error_Vectores_PV_x(16, "", this->count, index, this->capacity, this->growStep);
    T* element = NewSlot(index, 12);
    *element = *item;
    return index;
  }
  int Add(const T& item, int index = -1) { return Add(&item, index); }

  // Adds a default-constructed element at index (as Add) and returns it.
  T* AddNew(int index = -1) { return NewSlot(index, 13); }

 private:
  // Opens a slot at index (updated to the slot position) holding a new default element.
  T* NewSlot(int& index, int negativeCode) {
    const int n = this->count;
    this->Grow(1);
    if (index < 0) {
      index = n;
    } else {
      index -= this->baseIndex;
      if (index < 0) {
        this->count = n;  // give the slot back before raising
        Error_Vectores_PV_x(negativeCode, "", n, index, this->capacity, this->growStep);
      }
      if (index > n) index = n;
    }
    std::memmove(this->slots + index + 1, this->slots + index, sizeof(T*) * static_cast<size_t>(n - index));
    this->slots[index] = nullptr;
    T* element = new T();
    Verifica_Ptr(element, sizeof(T), 1);
    this->slots[index] = element;
    return element;
  }
};

// Array of the caller's pointers, owning them or not.
template <class T>
class VectorP : public VectorI<T> {
 public:
  explicit VectorP(int capacity = 0, int step = 10, bool owns = true) : VectorI<T>(capacity, step, owns) {}
  ~VectorP() override = default;

  // index -1 appends; another index inserts (see VectorI::Insert).
  int Add(T* item, int index = -1) { return this->Insert(item, index); }
};

// Pointer array kept sorted by the elements' < and == operators.
template <class T>
class VectorPO : public VectorP<T> {
 public:
  explicit VectorPO(int capacity = 0, int step = 10, bool owns = true) : VectorP<T>(capacity, step, owns) {}
  ~VectorPO() override = default;

  // Adds at the sorted position (index < 0) or at the given index. Returns the index used.
  int Add(T* item, int index = -1) {
    if (!item) Error_Vectores_PV_x(16, "", this->count, index, this->capacity, this->growStep);
    const int n = this->count;
    if (index < 0) {
      index = FindPos(item);
    } else {
      index -= this->baseIndex;
      if (index < 0) Error_Vectores_PV_x(14, "", n, index, this->capacity, this->growStep);
      if (index > n) index = n;
    }
    this->Grow(1);
    std::memmove(this->slots + index + 1, this->slots + index, sizeof(T*) * static_cast<size_t>(n - index));
    this->slots[index] = item;
    return index;
  }

  // Binary-search insertion position; an item equal to an element goes before it. Null
  // slots (left by Insert) hold nothing to compare: they are skipped, and the position
  // returned keeps the order of the elements around them. A null item raises 16.
  int FindPos(const T* item) const {
    if (!item) Error_Vectores_PV_x(16, "", this->count, -1, this->capacity, this->growStep);
    if (this->count == 0) return 0;
    T* const* e = this->slots;
    for (int i = 0; i < this->count; i++) {
      if (!e[i]) return FindPosAmongNulls(item);
    }
    int lo = 0, hi = this->count - 1;
    bool first = true;
    while (lo < hi) {
      if (first || hi - lo < 2) {
        first = false;
        if (*item < *e[lo] || *item == *e[lo]) return lo;
        if (*e[hi] < *item) return hi + 1;
        if (*item == *e[hi] || hi - lo < 2) return hi;
      }
      const int mid = (lo + hi) / 2;
      if (*e[mid] < *item)
        lo = mid;
      else if (!(*item < *e[mid]))
        return mid;
      else
        hi = mid;
    }
    if (*item == *e[lo]) return lo;
    if (!(*item < *e[lo])) return lo + 1;
    return lo;
  }

 private:
  // The slot of the first element that the item does not follow (item <= element), or the
  // slot after the last element when it follows them all; null slots are never read.
  int FindPosAmongNulls(const T* item) const {
    T* const* e = this->slots;
    int after = 0;  // just past the last element seen
    for (int i = 0; i < this->count; i++) {
      if (!e[i]) continue;
      if (!(*e[i] < *item)) return i;
      after = i + 1;
    }
    return after;
  }
};
