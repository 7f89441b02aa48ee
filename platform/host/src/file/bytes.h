#pragma once
// Little-endian byte writing and bounded reading, whatever the machine's own byte order.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace QvFileBytes {

inline void putU32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

class ByteWriter {
  public:
    explicit ByteWriter(std::vector<std::uint8_t>& out) : m_out(out) {}

    void u8(std::uint8_t v) { m_out.push_back(v); }
    void u16(std::uint16_t v) { le(v, 2); }
    void u32(std::uint32_t v) { le(v, 4); }
    void u64(std::uint64_t v) { le(v, 8); }
    void f64(double v) {
        std::uint64_t bits;
        std::memcpy(&bits, &v, 8);
        le(bits, 8);
    }
    void bytes(const void* p, std::size_t n) {
        const auto* b = static_cast<const std::uint8_t*>(p);
        m_out.insert(m_out.end(), b, b + n);
    }

  private:
    void le(std::uint64_t v, int n) {
        std::uint8_t b[8];
        for (int i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(v >> (8 * i));
        m_out.insert(m_out.end(), b, b + n);
    }
    std::vector<std::uint8_t>& m_out;
};

// Every read checks the bytes left; a failed read leaves the position where it was.
class ByteReader {
  public:
    ByteReader(const std::uint8_t* p, std::size_t size) : m_p(p), m_size(size) {}

    std::size_t pos() const { return m_pos; }
    std::size_t size() const { return m_size; }
    std::size_t left() const { return m_size - m_pos; }
    bool has(std::uint64_t n) const { return n <= left(); }
    const std::uint8_t* here() const { return m_p + m_pos; }
    void skip(std::size_t n) { m_pos += n; }  // callers check has(n) first

    [[nodiscard]] bool u8(std::uint8_t& v) {
        if (!has(1))
            return false;
        v = m_p[m_pos++];
        return true;
    }
    [[nodiscard]] bool u16(std::uint16_t& v) { return le(v); }
    [[nodiscard]] bool u32(std::uint32_t& v) { return le(v); }
    [[nodiscard]] bool u64(std::uint64_t& v) { return le(v); }
    [[nodiscard]] bool f64(double& v) {
        std::uint64_t bits = 0;
        if (!le(bits))
            return false;
        std::memcpy(&v, &bits, 8);
        return true;
    }

  private:
    template <typename T>
    bool le(T& v) {
        if (!has(sizeof(T)))
            return false;
        std::uint64_t r = 0;
        for (std::size_t i = 0; i < sizeof(T); ++i)
            r |= static_cast<std::uint64_t>(m_p[m_pos + i]) << (8 * i);
        v = static_cast<T>(r);
        m_pos += sizeof(T);
        return true;
    }
    const std::uint8_t* m_p;
    std::size_t m_size;
    std::size_t m_pos = 0;
};

// Upper-case hexadecimal, at least `digits` wide (handles print without leading zeros).
inline std::string hex(std::uint64_t v, int digits = 1) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string s;
    do {
        s.insert(s.begin(), kDigits[v & 0xF]);
        v >>= 4;
    } while (v != 0);
    while (static_cast<int>(s.size()) < digits) s.insert(s.begin(), '0');
    return s;
}

}  // namespace QvFileBytes
