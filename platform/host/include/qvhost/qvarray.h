#pragma once
// The host's dynamic array: a logical length (elements in use) inside a physical length
// (elements allocated), grown by a grow length. How elements move into a new block is the
// reallocator's job: a memory copy for plain data, element-wise moves for objects.

#include <cassert>
#include <cstring>
#include <initializer_list>
#include <type_traits>
#include <utility>

template <class T>
class QvArrayObjectCopyReallocator {
  public:
    // Moves count elements from source into destination (both allocated, non-overlapping).
    static void reallocateArray(T* destination, T* source, int count) {
        for (int i = 0; i < count; ++i) destination[i] = std::move(source[i]);
    }
};

template <class T>
class QvArrayMemCopyReallocator {
  public:
    static void reallocateArray(T* destination, T* source, int count) {
        // A memory copy of an object with its own copy semantics would be undefined; such types
        // are moved element by element even when this reallocator was asked for.
        if constexpr (std::is_trivially_copyable_v<T>) {
            if (count > 0)
                std::memcpy(static_cast<void*>(destination), static_cast<const void*>(source),
                            sizeof(T) * static_cast<std::size_t>(count));
        } else {
            QvArrayObjectCopyReallocator<T>::reallocateArray(destination, source, count);
        }
    }
};

template <class T>
using QvArrayDefaultReallocator =
    std::conditional_t<std::is_trivially_copyable_v<T>, QvArrayMemCopyReallocator<T>,
                       QvArrayObjectCopyReallocator<T>>;

template <class T, class R = QvArrayDefaultReallocator<T>>
class QvArray {
  public:
    static constexpr int kDefaultGrowLength = 8;

    explicit QvArray(int physicalLength = 0, int growLength = kDefaultGrowLength)
        : m_growLength(growLength > 0 ? growLength : 1) {
        if (physicalLength > 0)
            reallocate(physicalLength);
    }
    QvArray(std::initializer_list<T> values) : QvArray(static_cast<int>(values.size())) {
        for (const T& v : values) append(v);
    }
    QvArray(const QvArray& other) : QvArray(other.m_logical, other.m_growLength) {
        for (int i = 0; i < other.m_logical; ++i) m_data[i] = other.m_data[i];
        m_logical = other.m_logical;
    }
    QvArray(QvArray&& other) noexcept
        : m_data(std::exchange(other.m_data, nullptr)),
          m_physical(std::exchange(other.m_physical, 0)),
          m_logical(std::exchange(other.m_logical, 0)),
          m_growLength(other.m_growLength) {}
    QvArray& operator=(const QvArray& other) {
        if (this != &other) {
            QvArray copy(other);
            swapContents(copy);
        }
        return *this;
    }
    QvArray& operator=(QvArray&& other) noexcept {
        if (this != &other) {
            QvArray taken(std::move(other));
            swapContents(taken);
        }
        return *this;
    }
    ~QvArray() { delete[] m_data; }

    // Element access. Indices must lie in [0, logicalLength()).
    T& operator[](int i) {
        assert(i >= 0 && i < m_logical);
        return m_data[i];
    }
    const T& operator[](int i) const {
        assert(i >= 0 && i < m_logical);
        return m_data[i];
    }
    T& at(int i) { return (*this)[i]; }
    const T& at(int i) const { return (*this)[i]; }
    QvArray& setAt(int i, const T& value) {
        (*this)[i] = value;
        return *this;
    }
    T& first() { return (*this)[0]; }
    const T& first() const { return (*this)[0]; }
    T& last() { return (*this)[m_logical - 1]; }
    const T& last() const { return (*this)[m_logical - 1]; }
    T* asArrayPtr() { return m_data; }
    const T* asArrayPtr() const { return m_data; }

    T* begin() { return m_data; }
    T* end() { return m_data + m_logical; }
    const T* begin() const { return m_data; }
    const T* end() const { return m_data + m_logical; }

    // Appends and answers the index of the new element.
    int append(const T& value) {
        if (m_logical == m_physical) {
            T copy(value);  // value may live in this array's block, which is about to go
            grow(m_logical + 1);
            m_data[m_logical] = std::move(copy);
        } else {
            m_data[m_logical] = value;
        }
        return m_logical++;
    }
    int append(T&& value) {
        if (m_logical == m_physical) {
            T taken(std::move(value));
            grow(m_logical + 1);
            m_data[m_logical] = std::move(taken);
        } else {
            m_data[m_logical] = std::move(value);
        }
        return m_logical++;
    }
    // A template so that append({x, y}) picks the element overload.
    template <class Other>
    requires std::is_same_v<Other, QvArray> QvArray& append(const Other& other) {
        if (&other == this) {
            QvArray copy(other);
            return append(copy);
        }
        if (m_logical + other.m_logical > m_physical)
            grow(m_logical + other.m_logical);
        for (int i = 0; i < other.m_logical; ++i) m_data[m_logical + i] = other.m_data[i];
        m_logical += other.m_logical;
        return *this;
    }
    // Inserts before index; index == logicalLength() appends.
    QvArray& insertAt(int index, const T& value) {
        assert(index >= 0 && index <= m_logical);
        T copy(value);
        if (m_logical == m_physical)
            grow(m_logical + 1);
        for (int i = m_logical; i > index; --i) m_data[i] = std::move(m_data[i - 1]);
        m_data[index] = std::move(copy);
        ++m_logical;
        return *this;
    }

    QvArray& removeAt(int index) {
        assert(index >= 0 && index < m_logical);
        for (int i = index; i + 1 < m_logical; ++i) m_data[i] = std::move(m_data[i + 1]);
        --m_logical;
        m_data[m_logical] = T();  // release what the vacated slot holds
        return *this;
    }
    // Removes the elements from start to end, both included.
    QvArray& removeSubArray(int start, int end) {
        assert(start >= 0 && start <= end && end < m_logical);
        const int count = end - start + 1;
        for (int i = start; i + count < m_logical; ++i) m_data[i] = std::move(m_data[i + count]);
        for (int i = m_logical - count; i < m_logical; ++i) m_data[i] = T();
        m_logical -= count;
        return *this;
    }
    QvArray& removeFirst() { return removeAt(0); }
    QvArray& removeLast() { return removeAt(m_logical - 1); }
    // Removes the first element equal to value at or after start; false when there is none.
    bool remove(const T& value, int start = 0) {
        int index = 0;
        if (!find(value, index, start))
            return false;
        removeAt(index);
        return true;
    }
    QvArray& removeAll() { return setLogicalLength(0); }

    bool find(const T& value, int& foundAt, int start = 0) const {
        const int i = findFrom(value, start);
        if (i < 0)
            return false;
        foundAt = i;
        return true;
    }
    // Index of the first element equal to value at or after start; -1 when there is none.
    int findFrom(const T& value, int start = 0) const {
        for (int i = start < 0 ? 0 : start; i < m_logical; ++i)
            if (m_data[i] == value)
                return i;
        return -1;
    }
    bool contains(const T& value, int start = 0) const { return findFrom(value, start) >= 0; }

    int length() const { return m_logical; }
    int logicalLength() const { return m_logical; }
    int physicalLength() const { return m_physical; }
    int growLength() const { return m_growLength; }
    bool isEmpty() const { return m_logical == 0; }

    // Shrinking keeps the block; growing default-initialises the new elements.
    QvArray& setLogicalLength(int n) {
        if (n < 0)
            n = 0;
        if (n > m_physical)
            grow(n);
        for (int i = n; i < m_logical; ++i) m_data[i] = T();
        for (int i = m_logical; i < n; ++i) m_data[i] = T();
        m_logical = n;
        return *this;
    }
    // Reallocates to exactly n elements (the logical length is cut when n is smaller).
    QvArray& setPhysicalLength(int n) {
        if (n < 0)
            n = 0;
        if (n != m_physical)
            reallocate(n);
        return *this;
    }
    QvArray& setGrowLength(int n) {
        m_growLength = n > 0 ? n : 1;
        return *this;
    }
    QvArray& setAll(const T& value) {
        for (int i = 0; i < m_logical; ++i) m_data[i] = value;
        return *this;
    }
    QvArray& reverse() {
        for (int i = 0, j = m_logical - 1; i < j; ++i, --j) std::swap(m_data[i], m_data[j]);
        return *this;
    }
    QvArray& swap(int i, int j) {
        std::swap((*this)[i], (*this)[j]);
        return *this;
    }

    bool operator==(const QvArray& other) const {
        if (m_logical != other.m_logical)
            return false;
        for (int i = 0; i < m_logical; ++i)
            if (!(m_data[i] == other.m_data[i]))
                return false;
        return true;
    }

  private:
    void swapContents(QvArray& other) noexcept {
        std::swap(m_data, other.m_data);
        std::swap(m_physical, other.m_physical);
        std::swap(m_logical, other.m_logical);
        std::swap(m_growLength, other.m_growLength);
    }
    // Grows by at least the grow length, and by at least the current size so that a long run
    // of appends costs amortised constant time.
    void grow(int needed) {
        int step = m_growLength > m_physical ? m_growLength : m_physical;
        int n = m_physical + step;
        if (n < needed)
            n = needed;
        reallocate(n);
    }
    void reallocate(int n) {
        T* block = n > 0 ? new T[n]() : nullptr;
        const int keep = m_logical < n ? m_logical : n;
        if (keep > 0)
            R::reallocateArray(block, m_data, keep);
        delete[] m_data;
        m_data = block;
        m_physical = n;
        m_logical = keep;
    }

    T* m_data = nullptr;
    int m_physical = 0;
    int m_logical = 0;
    int m_growLength = kDefaultGrowLength;
};
