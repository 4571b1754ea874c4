/*
 * Pins down the pointer-array vectors: VectorS, which stores copies, VectorP, which stores the
 * caller's pointers, and VectorPO, which also places items in order. Misuse is checked through the
 * numeric code carried by the thrown TXErrorVectoresPV, growth through exact capacities. Ownership
 * is checked by counting destructor calls in static counters that a fixture resets. Several tests
 * also look straight at fields such as slots and capacity, so they depend on the internal layout
 * as well as on the methods.
 */
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "Vectors.h"

namespace {

// Counts destructor calls, so ownership rules can be checked.
struct Counted {
  static int destroyed;
  explicit Counted(int v = 0) : value(v) {}
  // Virtual, so that deleting through a Counted pointer also runs a derived destructor. A
  // DerivedCounted therefore raises both counters.
  virtual ~Counted() { destroyed++; }
  int value;
};
int Counted::destroyed = 0;

struct DerivedCounted : Counted {
  static int derivedDestroyed;
  explicit DerivedCounted(int v) : Counted(v) {}
  ~DerivedCounted() override { derivedDestroyed++; }
};
int DerivedCounted::derivedDestroyed = 0;

class VectorOwnership : public ::testing::Test {
 protected:
  // The counters are static and outlive each test, so they have to start from zero again.
  void SetUp() override {
    Counted::destroyed = 0;
    DerivedCounted::derivedDestroyed = 0;
  }
};

// Runs the action and returns the code it threw, or -1 when it returned normally. Exceptions of
// other types are not caught here.
int ErrorCode(const std::function<void()>& action) {
  try {
    action();
  } catch (const TXErrorVectoresPV& e) {
    return e.code;
  }
  return -1;
}

struct ErrorCase {
  const char* name;
  int code;
  std::function<void()> action;
};

}  // namespace

TEST(VectorErrors, EveryMisuseRaisesItsCode) {
  int x = 1;
  const std::vector<ErrorCase> cases = {
      {"grow step 0, array full", 6,
       [&] {
         // Two slots and a growth step of 0: the third Add finds the array full and has no way to
         // enlarge it.
         VectorS<int> v(2, 0);
         v.Add(&x);
         v.Add(&x);
         v.Add(&x);
       }},
      {"At below 0", 7, [&] { VectorS<int> v; v.Add(&x); v.At(-1); }},
      {"At at count", 7, [&] { VectorS<int> v; v.Add(&x); v.At(1); }},
      {"Last of empty", 7, [&] { VectorP<int> v(0, 10, false); v.Last(); }},
      {"At null slot", 8, [&] { VectorP<int> v(0, 10, false); v.Insert(&x, 2); v.At(0); }},
      {"Last null slot", 8,
       [&] {
         // Inserting at 1 leaves slot 0 null. After the removal and Grow(1) the last counted slot
         // holds no element, so the vector is not empty but Last still has nothing to return,
         // which is code 8 and not 7.
         VectorP<int> v(0, 10, false);
         v.Insert(&x, 1);
         v.Remove(1);
         v.Grow(1);
         v.Last();
       }},
      {"Get outside", 9, [&] { VectorS<int> v; v.Get(0); }},
      {"Get null slot", 10, [&] { VectorP<int> v(0, 10, false); v.Insert(&x, 1); v.Get(0); }},
      {"VectorS::Add negative after base", 12,
       [&] {
         VectorS<int> v;
         // The base is subtracted from the given index first: 2 - 5 = -3 is no position. The
         // AddNew and Insert rows use the same numbers, and each method reports its own code.
         v.baseIndex = 5;
         v.Add(&x, 2);
       }},
      {"VectorS::AddNew negative after base", 13,
       [&] {
         VectorS<int> v;
         v.baseIndex = 5;
         v.AddNew(2);
       }},
      {"Insert negative after base", 14,
       [&] {
         VectorP<int> v(0, 10, false);
         v.baseIndex = 5;
         v.Insert(&x, 2);
       }},
      {"Insert at an index no array can hold", 15,
       [&] {
         VectorP<int> v(0, 10, false);
         v.Insert(&x, INT32_MAX);
       }},
      {"Insert near the int limit", 15,
       [&] {
         // The index itself fits an int, but adding the growth step of 10 would already pass the
         // limit. The size must be refused, not wrapped to a small or negative one.
         VectorP<int> v(0, 10, false);
         v.Insert(&x, INT32_MAX - 5);
       }},
      {"Verifica_Ptr of null", 15, [&] { Verifica_Ptr(nullptr, 4, 1); }},
      {"VectorS::Add null", 16, [&] { VectorS<int> v; v.Add(static_cast<const int*>(nullptr)); }},
      {"VectorP::Add null", 16, [&] { VectorP<int> v(0, 10, false); v.Add(nullptr); }},
      {"VectorPO::Add null", 16, [&] { VectorPO<int> v(0, 10, false); v.Add(nullptr); }},
      {"Insert null", 16, [&] { VectorP<int> v(0, 10, false); v.Insert(nullptr, -1); }},
  };
  for (const auto& c : cases) EXPECT_EQ(ErrorCode(c.action), c.code) << c.name;
}

TEST(VectorErrors, FailedAddLeavesCountUnchanged) {
  int x = 1;
  VectorS<int> fixed(2, 0);
  fixed.Add(&x);
  fixed.Add(&x);
  // The failure must come before the count or the capacity is touched, so that the vector still
  // describes its two elements.
  EXPECT_EQ(ErrorCode([&] { fixed.Add(&x); }), 6);
  EXPECT_EQ(fixed.Count(), 2);
  EXPECT_EQ(fixed.capacity, 2);

  VectorS<int> based;
  based.baseIndex = 3;
  // 1 - 3 = -2, refused before anything is stored.
  EXPECT_EQ(ErrorCode([&] { based.Add(&x, 1); }), 12);
  EXPECT_EQ(based.Count(), 0);
}

TEST(VectorGrowth, SizesFollowStepPlusTwo) {
  int x = 0;
  VectorS<int> v(0, 10);
  // With an initial capacity of 0 no slot array exists until the first Add.
  EXPECT_EQ(v.slots, nullptr);
  EXPECT_EQ(v.capacity, 0);
  EXPECT_EQ(v.self, &v);
  v.Add(&x);
  EXPECT_EQ(v.capacity, 13);  // 0 + 1 + 10 + 2
  // Twelve more adds fill the 13 slots exactly; the fourteenth forces the next growth.
  for (int i = 1; i < 13; i++) v.Add(&x);
  EXPECT_EQ(v.capacity, 13);
  v.Add(&x);
  EXPECT_EQ(v.capacity, 26);  // 13 + 1 + 10 + 2
  EXPECT_EQ(v.Count(), 14);

  VectorS<int> preset(4, 3);
  EXPECT_NE(preset.slots, nullptr);
  // Slots allocated in advance must start out null, since null is what marks a slot without an
  // element.
  for (int i = 0; i < 4; i++) EXPECT_EQ(preset.slots[i], nullptr);
  for (int i = 0; i < 5; i++) preset.Add(&x);
  EXPECT_EQ(preset.capacity, 10);  // 4 + 1 + 3 + 2
}

TEST(VectorGrowth, ElementsDoNotMoveWhenTheArrayGrows) {
  VectorS<std::string> v(0, 1);
  std::string s = "first";
  v.Add(&s);
  // Growth replaces the array of pointers, not the strings they point to, so a pointer taken from
  // At stays usable afterwards.
  std::string* first = v.At(0);
  for (int i = 0; i < 100; i++) v.Add(&s);
  EXPECT_EQ(v.At(0), first);
  EXPECT_EQ(*first, "first");
}

TEST(VectorInsert, BeyondCountFillsNullSlots) {
  int a = 1, b = 2, c = 3;
  VectorP<int> v(0, 10, false);
  // Slots 0 to 4 come into being as null and are counted, so the count becomes 6 with a single
  // element stored.
  EXPECT_EQ(v.Insert(&a, 5), 5);
  EXPECT_EQ(v.Count(), 6);
  for (int i = 0; i < 5; i++) EXPECT_FALSE(v.IsValid(i)) << i;
  EXPECT_TRUE(v.IsValid(5));

  // A null slot inside the vector is filled in place.
  EXPECT_EQ(v.Insert(&b, 2), 2);
  EXPECT_EQ(v.Count(), 6);
  EXPECT_EQ(v.At(2), &b);
  EXPECT_EQ(v.At(5), &a);

  // An occupied slot moves the rest up.
  EXPECT_EQ(v.Insert(&c, 2), 2);
  EXPECT_EQ(v.Count(), 7);
  EXPECT_EQ(v.At(2), &c);
  EXPECT_EQ(v.At(3), &b);
  EXPECT_EQ(v.At(6), &a);

  // -1 appends; VectorP::Add is the same operation.
  EXPECT_EQ(v.Add(&a), 7);
  // Slot 0 is null, so it is filled without moving anything and the count stays at 8.
  EXPECT_EQ(v.Add(&b, 0), 0);
  EXPECT_FALSE(v.IsValid(1));
  EXPECT_EQ(v.Count(), 8);
}

TEST(VectorS, AddCopiesAndShifts) {
  VectorS<std::string> v;
  std::string a = "a", b = "b", c = "c";
  // The order develops as a, then b a, then b c a: an index inside the vector moves the later
  // elements up by one.
  EXPECT_EQ(v.Add(&a), 0);
  EXPECT_EQ(v.Add(&b, 0), 0);
  EXPECT_EQ(v.Add(&c, 1), 1);
  ASSERT_EQ(v.Count(), 3);
  EXPECT_EQ(*v.At(0), "b");
  EXPECT_EQ(*v.At(1), "c");
  EXPECT_EQ(*v.At(2), "a");
  EXPECT_NE(v.At(2), &a);  // a copy, not the caller's object
  a = "changed";
  EXPECT_EQ(*v.At(2), "a");

  // An index beyond the count appends instead of writing past the slots.
  EXPECT_EQ(v.Add(&a, 50), 3);
  EXPECT_EQ(v.Count(), 4);
  EXPECT_EQ(*v.Last(), "changed");

  // Makes a default-constructed element in place and returns it for the caller to fill; the vector
  // keeps ownership. The former element 1 moves to 2.
  std::string* fresh = v.AddNew(1);
  ASSERT_NE(fresh, nullptr);
  EXPECT_TRUE(fresh->empty());
  EXPECT_EQ(v.At(1), fresh);
  EXPECT_EQ(*v.At(2), "c");
}

TEST(VectorAccess, FindIsValidAndBaseIndex) {
  int a = 1, b = 2, other = 3;
  VectorP<int> v(0, 10, false);
  v.Add(&a);
  v.Add(&b);
  v.Add(&a);
  // The same pointer is stored at 0 and 2, and the lowest index is returned.
  EXPECT_EQ(v.Find(&a), 0);
  EXPECT_EQ(v.Find(&b), 1);
  EXPECT_EQ(v.Find(&other), -1);
  EXPECT_FALSE(v.IsValid(-1));
  EXPECT_FALSE(v.IsValid(3));
  EXPECT_EQ(v.Last(), &a);

  v.baseIndex = 1;  // indexed operations subtract the base first
  // Find adds the base to its result, so b in slot 1 is reported as 2 and can be passed straight
  // to At or Get. With three elements the valid indices are now 1 to 3; Last takes no index and is
  // unaffected.
  EXPECT_EQ(v.Find(&b), 2);
  EXPECT_EQ(v.At(1), &a);
  EXPECT_EQ(v.Get(2), &b);
  EXPECT_FALSE(v.IsValid(0));
  EXPECT_TRUE(v.IsValid(3));
  EXPECT_EQ(v.Last(), &a);
}

TEST(VectorRemove, ShiftsDownAndNullsTheFreedSlot) {
  int a = 1, b = 2, c = 3;
  VectorP<int> v(0, 10, false);
  v.Add(&a);
  v.Add(&b);
  v.Add(&c);
  // Remove returns how many elements remain, not an index. An index outside the vector gives the
  // unchanged count.
  EXPECT_EQ(v.Remove(0), 2);
  EXPECT_EQ(v.At(0), &b);
  EXPECT_EQ(v.At(1), &c);
  EXPECT_EQ(v.slots[2], nullptr);
  EXPECT_EQ(v.Remove(5), 2);   // outside: nothing changes
  EXPECT_EQ(v.Remove(-1), 2);
  EXPECT_EQ(v.Remove(1), 1);
  EXPECT_EQ(v.At(0), &b);
}

TEST(VectorClear, LeavesAUsableEmptyVector) {
  int x = 0;
  VectorS<int> v(4, 0);
  v.Add(&x);
  v.Add(&x);
  // Clear gives up the slot array, and with a step of 0 the vector could never grow again from
  // nothing. The old capacity of 4 becomes the step, which lets the next Add succeed.
  v.Clear(true);
  EXPECT_EQ(v.growStep, 4);  // a step of 0 takes the old capacity
  EXPECT_EQ(v.capacity, 0);
  EXPECT_EQ(v.Count(), 0);
  EXPECT_EQ(v.slots, nullptr);
  v.Add(&x);
  EXPECT_EQ(v.capacity, 7);  // 0 + 1 + 4 + 2

  VectorS<int> stepped(4, 3);
  stepped.Clear(true);
  EXPECT_EQ(stepped.growStep, 3);
}

TEST(VectorSwap, ExchangesTwoSlots) {
  int a = 1, b = 2;
  VectorP<int> v(0, 10, false);
  v.Add(&a);
  v.Add(&b);
  EXPECT_TRUE(v.Swap(0, 1));
  EXPECT_EQ(v.At(0), &b);
  EXPECT_EQ(v.At(1), &a);
  // Swap reports false and changes nothing when both indices are the same or either lies outside.
  EXPECT_FALSE(v.Swap(1, 1));
  EXPECT_FALSE(v.Swap(0, 2));
  EXPECT_FALSE(v.Swap(-1, 0));
  EXPECT_EQ(v.At(0), &b);
}

TEST(VectorFindPos, BinarySearchPositions) {
  struct Case {
    std::vector<int> elements;
    int item;
    std::vector<int> allowed;  // positions where the item may go
  };
  const std::vector<Case> cases = {
      {{}, 5, {0}},
      {{3}, 1, {0}},
      {{3}, 3, {0}},
      {{3}, 4, {1}},
      {{1, 3}, 2, {1}},
      {{1, 3}, 3, {1}},
      {{1, 3}, 4, {2}},
      {{1, 3, 5, 7, 9}, 0, {0}},
      {{1, 3, 5, 7, 9}, 1, {0}},
      {{1, 3, 5, 7, 9}, 4, {2}},
      {{1, 3, 5, 7, 9}, 5, {2}},
      {{1, 3, 5, 7, 9}, 6, {3}},
      {{1, 3, 5, 7, 9}, 8, {4}},
      {{1, 3, 5, 7, 9}, 9, {4}},
      {{1, 3, 5, 7, 9}, 10, {5}},
      {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 7, {6}},
      {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 10, {9}},
      // Equal elements: the item goes at the position of one of them.
      {{1, 2, 2, 2, 2, 3}, 2, {1, 2, 3, 4}},
      {{2, 2, 2}, 2, {0, 1, 2}},
  };
  for (const auto& c : cases) {
    VectorPO<int> v(0, 10, true);
    // The explicit index places each element at the end as listed instead of sorting it in, so the
    // search sees exactly the row's order. The vector owns these integers.
    for (int e : c.elements) v.Add(new int(e), v.Count());
    int item = c.item;
    const int pos = v.FindPos(&item);
    bool ok = false;
    // With equal elements a binary search may stop at one or another of them, so membership in the
    // list is checked, not a single position.
    for (int a : c.allowed) ok = ok || a == pos;
    EXPECT_TRUE(ok) << "item " << c.item << " among " << c.elements.size() << " elements went to " << pos;
    // Whatever the position, inserting there keeps the order.
    if (pos > 0) {
      EXPECT_FALSE(item < *v.At(pos - 1)) << c.item;
    }
    if (pos < v.Count()) {
      EXPECT_FALSE(*v.At(pos) < item) << c.item;
    }
  }
}

TEST(VectorFindPos, SortedAddKeepsOrder) {
  VectorPO<int> v(0, 10, true);
  const int values[] = {5, 1, 9, 3, 7, 3, 0, 10, 5};
  // Without an index, VectorPO picks the position itself, unlike the adds with v.Count() above.
  for (int x : values) v.Add(new int(x));
  ASSERT_EQ(v.Count(), 9);
  for (int i = 1; i < v.Count(); i++) EXPECT_LE(*v.At(i - 1), *v.At(i)) << i;

  int* equal = new int(7);
  // The sorted values are 0 1 3 3 5 5 7 9 10, so the new 7 takes position 6 and pushes the old one
  // to 7. Comparing the pointers tells the two apart.
  const int pos = v.Add(equal);
  EXPECT_EQ(*v.At(pos + 1), 7);  // placed before the existing equal element
  EXPECT_EQ(v.At(pos), equal);
}

TEST(VectorFindPos, NullSlotsAreSkippedNeverRead) {
  // Insert can leave null slots in a sorted vector (before, between and after elements).
  struct Case {
    std::vector<int> slots;  // 0 stands for a null slot
    int item;
    int expected;
  };
  const std::vector<Case> cases = {
      {{0, 0}, 5, 0},
      {{0, 3, 0, 7, 0}, 1, 1},
      {{0, 3, 0, 7, 0}, 3, 1},
      {{0, 3, 0, 7, 0}, 5, 3},
      {{0, 3, 0, 7, 0}, 7, 3},
      {{0, 3, 0, 7, 0}, 9, 4},
      {{2, 4, 0}, 3, 1},
      {{2, 4, 0}, 6, 2},
  };
  for (const auto& c : cases) {
    VectorPO<int> v(0, 10, true);
    // Creates counted null slots first, so the inserts below fill slots in place and keep every
    // index as written in the row.
    v.Grow(static_cast<int>(c.slots.size()));
    for (size_t i = 0; i < c.slots.size(); i++) {
      if (c.slots[i] != 0) v.Insert(new int(c.slots[i]), static_cast<int>(i));  // fills the null slot
    }
    ASSERT_EQ(v.Count(), static_cast<int>(c.slots.size()));
    int item = c.item;
    // Positions count slots, nulls included. Among {0, 3, 0, 7, 0} the item 5 goes to 3, the slot
    // of the 7, and 9 goes to 4, just after the last element.
    EXPECT_EQ(v.FindPos(&item), c.expected) << "item " << c.item;

    // A sorted add keeps the elements in order whatever nulls lie between them.
    v.Add(new int(c.item));
    int previous = INT_MIN;
    for (int i = 0; i < v.Count(); i++) {
      // At raises an error on a null slot, so the order is compared only between elements that
      // exist.
      if (!v.IsValid(i)) continue;
      EXPECT_LE(previous, *v.At(i)) << "slot " << i;
      previous = *v.At(i);
    }
  }
  VectorPO<int> v(0, 10, false);
  try {
    // A null item is refused even though the vector is empty and nothing would be compared.
    // Reaching the next line means no exception came.
    v.FindPos(nullptr);
    ADD_FAILURE() << "a null item was searched";
  } catch (const TXErrorVectoresPV& e) {
    EXPECT_EQ(e.code, 16);
  }
}

TEST_F(VectorOwnership, OwningVectorsDeleteTheirElements) {
  {
    VectorP<Counted> owning(0, 10, true);
    owning.Add(new Counted(1));
    owning.Add(new DerivedCounted(2));  // deleted through the virtual destructor
    // The count is 2, so inserting at 5 leaves slots 2 to 4 null.
    owning.Insert(new Counted(3), 5);   // leaves null slots that must be skipped
  }
  EXPECT_EQ(Counted::destroyed, 3);
  EXPECT_EQ(DerivedCounted::derivedDestroyed, 1);
}

TEST_F(VectorOwnership, NonOwningVectorsLeaveElementsAlone) {
  // These live on the stack and outlast the inner block, so the counter is still 0 when checked
  // unless the vector deleted one of them.
  Counted a(1), b(2);
  {
    VectorP<Counted> borrowed(0, 10, false);
    borrowed.Add(&a);
    borrowed.Add(&b);
    borrowed.RemoveAndDelete(0);  // not owning: removed only
    EXPECT_EQ(borrowed.Count(), 1);
  }
  EXPECT_EQ(Counted::destroyed, 0);
}

TEST_F(VectorOwnership, RemovalAndClearFollowTheFlags) {
  VectorP<Counted> v(0, 10, true);
  Counted* kept = new Counted(1);
  v.Add(kept);
  v.Add(new Counted(2));
  v.Add(new Counted(3));

  // After Remove the vector no longer knows the element, and even with an owning vector the caller
  // has to delete it.
  EXPECT_EQ(v.Remove(0), 2);  // Remove never deletes
  EXPECT_EQ(Counted::destroyed, 0);
  delete kept;
  EXPECT_EQ(Counted::destroyed, 1);

  v.RemoveAndDelete(0);
  EXPECT_EQ(Counted::destroyed, 2);
  EXPECT_EQ(v.Count(), 1);
  v.RemoveAndDelete(1);  // beyond the count: nothing
  EXPECT_EQ(Counted::destroyed, 2);

  // The pointer is fetched before Clear(false), which forgets the elements without deleting them;
  // afterwards it could not be reached for the delete below.
  Counted* survivor = v.At(0);
  v.Clear(false);
  EXPECT_EQ(Counted::destroyed, 2);
  delete survivor;

  v.Add(new Counted(4));
  // The survivor's delete brought the counter to 3, and deleting the last element here makes it 4.
  v.Clear(true);
  EXPECT_EQ(Counted::destroyed, 4);
  EXPECT_EQ(v.Count(), 0);
}

TEST_F(VectorOwnership, VectorSDeletesItsCopies) {
  {
    VectorS<Counted> v;
    Counted item(7);
    v.Add(&item);
    v.Add(&item);
    EXPECT_EQ(v.At(1)->value, 7);
  }
  // The two adds of one item made two separate copies, each deleted once by the vector. The third
  // call is that of the local item itself.
  EXPECT_EQ(Counted::destroyed, 3);  // two copies and the local item
}

// Borrowed slots serve the vector until it grows; they are never freed by it.
TEST(VectorBorrowed, BorrowedSlotsServeUntilTheVectorGrows) {
  Counted a(1), b(2), c(3);
  Counted* memory[2] = {&a, &b};
  {
    VectorP<Counted> v(4, 10, false);
    // The vector works directly on the caller's array and counts both entries as elements. The
    // array must stay alive for as long as it is lent.
    v.UseBorrowedSlots(memory, 2);
    EXPECT_EQ(v.Count(), 2);
    EXPECT_EQ(v.Get(1)->value, 2);
    // Both lent slots are in use, so the third element forces growth. The pointers are carried
    // over, the elements keep their places, and the caller's array is no longer used.
    v.Add(&c);  // grows into slots of its own
    EXPECT_FALSE(v.borrowedSlots);
    EXPECT_NE(v.slots, memory);
    EXPECT_EQ(v.Get(0)->value, 1);
    EXPECT_EQ(v.Get(2)->value, 3);
    v.UseBorrowedSlots(memory, 2);
    EXPECT_TRUE(v.borrowedSlots);
    v.Clear(false);  // empties the lent slots and gives them back
    EXPECT_EQ(v.Count(), 0);
    EXPECT_EQ(v.slots, nullptr);
    EXPECT_FALSE(v.borrowedSlots);
    // Lends the array once more so that the destructor runs while slots are borrowed. The array is
    // on the stack, so freeing it would be invalid.
    v.UseBorrowedSlots(memory, 1);
  }  // the destructor leaves the lent slots alone
}
