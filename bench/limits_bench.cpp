// The primitive kernels that the design and project runs cannot avoid, timed in one program: a
// raw FFTW real transform, the vectorised logarithm and arctangent of a response, writing the plot
// arrays and reading a project's arrays. scripts/bench.sh sets every run beside the sum of its
// kernels.
#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <span>
#include <string_view>
#include <vector>

#include "filter/decibels_and_phase.h"
#include "platform/KeyedCoder.h"
#include "platform/PlistTable.h"
#include "platform/vector_math.h"
#include "signal_archive.h"

namespace {

// A raw FFTW real-to-half-complex transform of n points, planned as the application plans it.
void BM_FftwReal(benchmark::State& state) {
    const auto n = static_cast<int>(state.range(0));
    double* in = fftw_alloc_real(static_cast<std::size_t>(n));
    fftw_complex* out = fftw_alloc_complex(static_cast<std::size_t>(n / 2 + 1));
    const fftw_plan plan = fftw_plan_dft_r2c_1d(n, in, out, FFTW_ESTIMATE);
    for (int i = 0; i < n; ++i) in[i] = std::sin(0.01 * i * i);
    for (auto _ : state) {
        fftw_execute(plan);
        benchmark::DoNotOptimize(out[0][0]);
    }
    fftw_destroy_plan(plan);
    fftw_free(out);
    fftw_free(in);
}
BENCHMARK(BM_FftwReal)->Arg(4096)->Arg(16384);

// Bins of a response with every size of modulus from 1e-8 to 10 and every phase.
struct Bins {
    std::vector<double> re, im, out;
    explicit Bins(std::size_t n) : re(n), im(n), out(n) {
        for (std::size_t k = 0; k < n; ++k) {
            const double modulus = std::pow(10.0, -8.0 + 9.0 * static_cast<double>(k) / n);
            re[k] = modulus * std::cos(0.37 * static_cast<double>(k));
            im[k] = modulus * std::sin(0.37 * static_cast<double>(k));
        }
    }
};

void BM_Logarithm(benchmark::State& state) {
    Bins bins(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        tavrin::powerDecibels(bins.re, bins.im, bins.out);
        benchmark::DoNotOptimize(bins.out.data());
    }
}
BENCHMARK(BM_Logarithm)->Arg(2048);

void BM_Arctangent(benchmark::State& state) {
    Bins bins(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        tavrin::quotientArctangent(bins.im, bins.re, bins.out);
        benchmark::DoNotOptimize(bins.out.data());
    }
}
BENCHMARK(BM_Arctangent)->Arg(2048);

// Four doubles in one AVX register (GCC vector extension).
using Quad = double __attribute__((vector_size(32)));

// Writing a plot array of n doubles (a multiple of 4): 4104 (filter), 24592 (signal's two),
// 49184 (project's two), four at a time.
[[gnu::target_clones("arch=x86-64-v3", "default")]] void BM_WritePlotArray(benchmark::State& state) {
    std::vector<double> array(static_cast<std::size_t>(state.range(0)));
    Quad value{};
    for (auto _ : state) {
        value += 1.0;
        for (std::size_t i = 0; i < array.size(); i += 4)
            std::memcpy(&array[i], &value, sizeof value);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_WritePlotArray)->Arg(4104)->Arg(24592)->Arg(49184);

// Reading n doubles (a multiple of 16) once, four at a time into four sums (49184 doubles,
// 394 KB: a project's two arrays).
[[gnu::target_clones("arch=x86-64-v3", "default")]] void BM_ReadMemory(benchmark::State& state) {
    std::vector<double> array(static_cast<std::size_t>(state.range(0)), 1.0);
    for (auto _ : state) {
        Quad sums[4] = {};
        for (std::size_t i = 0; i < array.size(); i += 16) {
            for (std::size_t j = 0; j < 4; ++j) {
                Quad v;
                std::memcpy(&v, &array[i + 4 * j], sizeof v);
                sums[j] += v;
            }
        }
        benchmark::DoNotOptimize(sums);
    }
}
BENCHMARK(BM_ReadMemory)->Arg(49184);

}  // namespace

// glibc's vector math on AVX2 (libmvec), the floor of the signal design's per-sample functions
// and of the response's logarithm: the logarithm of n noise draws and the cosine of n angles in
// [0, 2 pi), four at a time.
#if defined(TAVRIN_VECTOR_MATH)
namespace {

using tavrin::vector_math::Quad;

template <Quad (*Function)(Quad)>
[[gnu::target("avx2")]] void applyVector(const std::vector<double>& x, std::vector<double>& y) {
    for (std::size_t i = 0; i < x.size(); i += 4) {
        Quad v;
        std::memcpy(&v, &x[i], sizeof v);
        v = Function(v);
        std::memcpy(&y[i], &v, sizeof v);
    }
}

// n values spread over (0, 1] (u) or [0, 2 pi) (angles) by a fixed scramble.
std::vector<double> spread(std::size_t n, double scale) {
    std::vector<double> x(n);
    std::uint64_t state = 1;
    for (double& v : x) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        v = scale * (static_cast<double>((state >> 33) + 1) * 0x1p-31);
    }
    return x;
}

template <Quad (*Function)(Quad)>
void vectorKernel(benchmark::State& state, double scale) {
    if (!tavrin::vector_math::hasVectorMath()) return state.SkipWithError("no AVX2");
    const std::vector<double> x = spread(static_cast<std::size_t>(state.range(0)), scale);
    std::vector<double> y(x.size());
    for (auto _ : state) {
        applyVector<Function>(x, y);
        benchmark::DoNotOptimize(y.data());
    }
}

void BM_LogarithmVector(benchmark::State& state) {
    vectorKernel<_ZGVdN4v_log>(state, 1.0);
}
BENCHMARK(BM_LogarithmVector)->Arg(2048)->Arg(16384);

void BM_CosineVector(benchmark::State& state) {
    vectorKernel<_ZGVdN4v_cos>(state, 2.0 * std::numbers::pi);
}
BENCHMARK(BM_CosineVector)->Arg(16384);

}  // namespace
#endif

namespace {

// ---- reading a signal file at its floor ----------------------------------------------------

// The least any reader of a signal file does: the trailer, the offset table, and the references
// from the top object down to every number, each read checked against the bounds of the file and
// nothing else (no markers beyond telling the objects apart, no text, classes, budget or nesting).
// The numbers land where a decoder answers them, in an Array of Objects. RefW and OffW are the
// widths of references and offsets, known here as a decoder's hot loops know them.
template <unsigned RefW, unsigned OffW>
class SignalFileWalk {
public:
    using Array = tavrin::Array;
    using Object = tavrin::Object;

    explicit SignalFileWalk(std::span<const std::uint8_t> file) : p_(file.data()) {
        const std::size_t trailer = file.size() - 32;
        count_ = load(trailer + 8, 8);
        top_ = load(trailer + 16, 8);
        table_ = load(trailer + 24, 8);
        if (table_ > trailer || count_ > (trailer - table_) / OffW) count_ = 0;
    }

    // Every number of the root's records, the numbers of their lists included; false for a
    // reference that leaves the file.
    bool walk(Array& numbers) {
        Container top;
        if (!container(top_, top)) return false;
        std::size_t topEntry = 0;
        if (!valueUnder(top, "$objects", objects_) || !valueUnder(top, "$top", topEntry))
            return false;
        Container topDict, root, rootList;
        std::size_t rootRef = 0, elements = 0;
        if (!container(topEntry, topDict) || !valueUnder(topDict, "root", rootRef) ||
            !container(objects_, objectsArray_) || !instance(rootRef, root) ||
            !valueUnder(root, "NS.objects", elements) || !container(elements, rootList))
            return false;
        for (std::size_t i = 0; i < rootList.count; ++i) {
            Container record;
            if (!instance(ref(rootList, i), record) || !walkRecord(record, numbers)) return false;
        }
        return true;
    }

private:
    struct Container {
        std::size_t pos = 0;  // first reference
        std::size_t count = 0;
    };

    std::uint64_t load(std::size_t pos, unsigned width) const {
        return tavrin::PlistTable::loadBigEndian(p_ + pos, width);
    }
    std::size_t ref(const Container& c, std::size_t i) const {
        return load(c.pos + i * RefW, RefW);
    }

    // Where the object r starts, or table_ (no object) past the table.
    std::size_t offset(std::size_t r) const {
        if (r >= count_) return table_;
        const std::size_t at = load(table_ + r * OffW, OffW);
        return at < table_ ? at : table_;
    }
    bool container(std::size_t r, Container& c) const {
        std::size_t pos = offset(r);
        if (pos + 10 > table_) return false;
        const std::uint8_t marker = p_[pos++];
        c.count = marker & 0x0F;
        if (c.count == 0x0F) {
            const unsigned width = 1u << (p_[pos] & 0x03);
            c.count = load(pos + 1, width);
            pos += 1 + width;
        }
        c.pos = pos;
        const unsigned unit = (marker >> 4) == 0xD ? 2 * RefW : RefW;
        return c.count <= (table_ - pos) / unit;
    }
    // The value of a dictionary's entry whose key is the ASCII text key.
    bool valueUnder(const Container& dict, std::string_view key, std::size_t& value) const {
        for (std::size_t i = 0; i < dict.count; ++i) {
            const std::size_t at = offset(ref(dict, i));
            if (at + 1 + key.size() <= table_ && p_[at] == (0x50 | key.size()) &&
                std::memcmp(p_ + at + 1, key.data(), key.size()) == 0) {
                value = ref(dict, dict.count + i);
                return true;
            }
        }
        return false;
    }
    // The plist object a UID object names through $objects.
    bool named(std::size_t uidRef, std::size_t& r) const {
        const std::size_t at = offset(uidRef);
        const unsigned width = (p_[at] & 0x0F) + 1u;
        if (at + 1 + width > table_) return false;
        const std::uint64_t uid = load(at + 1, width);
        if (uid >= objectsArray_.count) return false;
        r = ref(objectsArray_, uid);
        return true;
    }
    bool instance(std::size_t uidRef, Container& c) const {
        std::size_t r = 0;
        return named(uidRef, r) && container(r, c);
    }
    // A number, read into numbers; false for anything else.
    bool number(std::size_t r, Array& numbers) const {
        const std::size_t at = offset(r);
        const std::uint8_t marker = p_[at];
        const unsigned width = marker == 0x23 ? 8 : 1u << (marker & 0x03);
        if (at + 1 + width > table_) return false;
        const std::uint64_t raw = load(at + 1, width);
        numbers.push_back(marker == 0x23 ? Object::real(std::bit_cast<double>(raw))
                                         : Object::integer(static_cast<std::int64_t>(raw)));
        return true;
    }
    // A record's numbers, and each of its lists as an Array of its numbers.
    bool walkRecord(const Container& record, Array& numbers) const {
        for (std::size_t i = 0; i < record.count; ++i) {
            std::size_t value = 0;
            if (p_[offset(ref(record, i)) + 1] == '$') continue;
            if (!named(ref(record, record.count + i), value)) return false;
            if ((p_[offset(value)] >> 4) != 0xD) {
                if (!number(value, numbers)) return false;
                continue;
            }
            Container dict, list;
            std::size_t elements = 0;
            if (!container(value, dict) || !valueUnder(dict, "NS.objects", elements) ||
                !container(elements, list))
                return false;
            Array values;
            values.reserve(list.count);
            for (std::size_t k = 0; k < list.count; ++k)
                if (!named(ref(list, k), value) || !number(value, values)) return false;
            numbers.push_back(Object::array(std::move(values)));
        }
        return true;
    }

    const std::uint8_t* p_;
    std::size_t count_ = 0, top_ = 0, table_ = 0, objects_ = 0;
    Container objectsArray_;
};

// The signal file of bench/archive_bench.cpp's BM_DecodeSignal, walked at its floor.
void BM_SignalFileWalk(benchmark::State& state) {
    const auto bytes = *tavrin::encodeKeyedArchive(tavrin::bench::signalArchive());
    const std::size_t trailer = bytes.size() - 32;
    if (bytes[trailer + 6] != 4 || bytes[trailer + 7] != 2) {
        state.SkipWithError("the signal file's offsets and references are not of 4 and 2 bytes");
        return;
    }
    state.counters["bytes"] = double(bytes.size());
    for (auto _ : state) {
        tavrin::Array numbers;
        if (!SignalFileWalk<2, 4>(bytes).walk(numbers) || numbers.size() != 14)
            state.SkipWithError("the walk did not reach the 13 numbers and the samples");
        benchmark::DoNotOptimize(numbers.data());
    }
}
BENCHMARK(BM_SignalFileWalk)->Unit(benchmark::kMicrosecond);

}  // namespace
