/*
 * Gives one std::vector two sets of names, list-style and container-style, so range-based for and
 * code written for either style work on the same elements. Derived lists add their whole-list
 * operations on the protected vector. Since storage is contiguous, an append that grows it moves
 * the elements, and references, pointers and iterators taken earlier no longer hold.
 */
#pragma once
// An ordered list of values kept in one contiguous vector: appending is
// amortised O(1) with no allocation per element. Walks go head to tail.
#include <cstddef>
#include <utility>
#include <vector>

template <class T>
class CValueList {
public:
    using value_type = T;
    using iterator = typename std::vector<T>::iterator;
    using const_iterator = typename std::vector<T>::const_iterator;

    CValueList() = default;
    // Declaring a destructor suppresses the implicit moves, so the copy and move members are
    // defaulted by hand below.
    virtual ~CValueList() = default;
    CValueList(const CValueList&) = default;
    CValueList(CValueList&&) noexcept = default;
    CValueList& operator=(const CValueList&) = default;
    CValueList& operator=(CValueList&&) noexcept = default;

    T& AddTail(const T& v) { items_.push_back(v); return items_.back(); }
    T& AddTail(T&& v) { items_.push_back(std::move(v)); return items_.back(); }
    void push_back(const T& v) { items_.push_back(v); }
    void push_back(T&& v) { items_.push_back(std::move(v)); }
    template <class... A> T& emplace_back(A&&... a) { return items_.emplace_back(std::forward<A>(a)...); }
    // Keeps the capacity, so a refill up to the old size allocates nothing for the list itself.
    void RemoveAll() { items_.clear(); }
    void clear() { items_.clear(); }
    void reserve(size_t n) { items_.reserve(n); }

    int GetCount() const { return static_cast<int>(items_.size()); }
    size_t size() const { return items_.size(); }
    bool IsEmpty() const { return items_.empty(); }
    bool empty() const { return items_.empty(); }

    // Head and tail of a non-empty list.
    T& GetHead() { return items_.front(); }
    const T& GetHead() const { return items_.front(); }
    T& GetTail() { return items_.back(); }
    const T& GetTail() const { return items_.back(); }
    // No range check: i must be below size().
    T& operator[](size_t i) { return items_[i]; }
    const T& operator[](size_t i) const { return items_[i]; }

    iterator begin() { return items_.begin(); }
    iterator end() { return items_.end(); }
    const_iterator begin() const { return items_.begin(); }
    const_iterator end() const { return items_.end(); }

    std::vector<T>& Items() { return items_; }
    const std::vector<T>& Items() const { return items_; }

protected:
    std::vector<T> items_;
};
