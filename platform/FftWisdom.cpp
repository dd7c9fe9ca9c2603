#include "platform/FftWisdom.h"

#include <fftw3.h>
#include <sys/resource.h>

#include <atomic>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/atomic_write.h"
#include "platform/fft_plan.h"

namespace tavrin {

namespace fs = std::filesystem;

namespace {

// A namespace-scope mutex is constant-initialised and never destroyed before use at exit.
std::mutex plannerLock;

// First words of the file's header line:
// "tavrin-fftw-wisdom 1 <machine> <estimate|measure> <length> <checksum>".
constexpr std::string_view kMagic = "tavrin-fftw-wisdom 1";
// No wisdom file is anywhere near this long: a larger one is not ours.
constexpr std::uintmax_t kLargestFile = 1 << 20;

// FNV-1a: detects a torn or edited wisdom text.
std::uint64_t fnv1a(std::string_view text) {
    std::uint64_t hash = 0xCBF29CE484222325ull;
    for (unsigned char c : text) hash = (hash ^ c) * 0x100000001B3ull;
    return hash;
}

// The FFTW build and the instruction sets that its codelets may use on this processor.
std::string machineTag() {
    std::string identity = fftw_version;
#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
    // The processor's features as the loader found them at start-up: no instruction is run.
    __builtin_cpu_init();
    const int features[] = {
        __builtin_cpu_supports("sse2"),     __builtin_cpu_supports("avx"),
        __builtin_cpu_supports("avx2"),     __builtin_cpu_supports("fma"),
        __builtin_cpu_supports("avx512f"),  __builtin_cpu_supports("avx512dq"),
        __builtin_cpu_supports("avx512vl"), __builtin_cpu_supports("avx512bw")};
    for (int feature : features) identity += feature != 0 ? '1' : '0';
#endif
    char tag[17];
    std::snprintf(tag, sizeof tag, "%016llx", static_cast<unsigned long long>(fnv1a(identity)));
    return tag;
}

// How its transforms were planned: FFTW_ESTIMATE's choice, or measured on this machine.
enum class Rigour { estimate, measure };

std::string header(const std::string& wisdom, Rigour rigour) {
    std::ostringstream line;
    line << kMagic << ' ' << machineTag() << ' '
         << (rigour == Rigour::measure ? "measure" : "estimate") << ' ' << wisdom.size() << ' '
         << std::hex << fnv1a(wisdom) << '\n';
    return line.str();
}

// FFTW's wisdom as text: everything planned so far.
std::string exportedWisdom() {
    const std::unique_ptr<char, decltype(&std::free)> text(fftw_export_wisdom_to_string(),
                                                           &std::free);
    return text ? std::string(text.get()) : std::string();
}

// The wisdom the file held at the load or the last save (empty text when it held none we could
// read), and the powers of two planned without wisdom since: only these make a save due.
struct Wisdom {
    std::string text;
    Rigour rigour = Rigour::estimate;
};

Wisdom& fileWisdom() {
    static Wisdom wisdom;
    return wisdom;
}

struct Plan {
    RealTransform kind;
    std::size_t n;
};

std::vector<Plan>& newPlans() {
    static std::vector<Plan> plans;
    return plans;
}

// Plans the transform again, on arrays of its own, for its wisdom.
void replan(const Plan& p, unsigned flags) {
    double* real = fftw_alloc_real(p.n);
    fftw_complex* half = fftw_alloc_complex(p.n / 2 + 1);
    const int n = static_cast<int>(p.n);
    fftw_destroy_plan(p.kind == RealTransform::forward
                          ? fftw_plan_dft_r2c_1d(n, real, half, flags)
                          : fftw_plan_dft_c2r_1d(n, half, real, flags));
    fftw_free(half);
    fftw_free(real);
}

// The wisdom of a file whose header names this machine and matches its body; empty text for any
// other file.
Wisdom wisdomOf(const fs::path& path) {
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    if (ec || size > kLargestFile || !fs::is_regular_file(path, ec)) return {};
    std::ifstream in(path, std::ios::binary);
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto end = content.find('\n');
    if (end == std::string::npos) return {};
    std::string text = content.substr(end + 1);
    const std::string line = content.substr(0, end + 1);
    for (Rigour rigour : {Rigour::estimate, Rigour::measure}) {
        if (line == header(text, rigour)) return {std::move(text), rigour};
    }
    return {};
}

// Writes wisdom over the wisdom file, atomically; whether it was written.
bool writeWisdom(const fs::path& path, const Wisdom& wisdom) {
    const std::string text = header(wisdom.text, wisdom.rigour) + wisdom.text;
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    return !wisdom.text.empty() && writeFileAtomically({bytes, text.size()}, path, ec);
}

std::atomic<unsigned> measuredGeneration{0};

// The real transforms of the application: the spectra and the check of a design to requirements
// (16384 points), the overlap-save blocks (128 to 8192) both ways, among them the frequency
// responses (4096).
std::vector<Plan> applicationTransforms() {
    std::vector<Plan> plans = {{RealTransform::forward, 16384}};
    for (std::size_t n = 128; n <= 8192; n *= 2) {
        plans.push_back({RealTransform::forward, n});
        plans.push_back({RealTransform::inverse, n});
    }
    return plans;
}

// Measures the application's transforms one at a time, each under the planner's lock, until
// asked to stop; then keeps what FFTW learnt as the file's measured wisdom.
void measureTransforms(const std::stop_token& stop) {
    // Gives way to the windows: on Linux a thread has a priority of its own.
    setpriority(PRIO_PROCESS, 0, 19);
    for (const Plan& plan : applicationTransforms()) {
        if (stop.stop_requested()) return;
        const std::lock_guard lock(fftwPlannerLock());
        replan(plan, FFTW_MEASURE);
    }
    const auto path = fftWisdomPath();
    if (!path) return;
    Wisdom measured;
    {
        const std::lock_guard lock(fftwPlannerLock());
        measured = {exportedWisdom(), Rigour::measure};
        // The plans noted meanwhile are of the transforms just measured, or of wisdom now in it.
        newPlans().clear();
        fileWisdom() = measured;
    }
    writeWisdom(*path, measured);
    ++measuredGeneration;
}

}  // namespace

std::mutex& fftwPlannerLock() { return plannerLock; }

unsigned measuredWisdomGeneration() { return measuredGeneration.load(); }

std::optional<fs::path> fftWisdomPath() {
    const char* cache = std::getenv("XDG_CACHE_HOME");
    fs::path folder;
    if (cache && fs::path(cache).is_absolute()) {
        folder = cache;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || !fs::path(home).is_absolute()) return std::nullopt;
        folder = fs::path(home) / ".cache";
    }
    return folder / "tavrin" / "fftw-wisdom";
}

void noteNewFftPlan(RealTransform kind, std::size_t n) {
    if (std::has_single_bit(n)) newPlans().push_back({kind, n});
}

bool loadFftWisdom() {
    // Made before the exit handler is registered, so that they outlive it.
    newPlans().clear();
    Wisdom& wisdom = fileWisdom();
    static const bool registered = std::atexit([] { saveFftWisdom(); }) == 0;
    (void)registered;
    const auto path = fftWisdomPath();
    const std::lock_guard lock(fftwPlannerLock());
    wisdom = path ? wisdomOf(*path) : Wisdom{};
    const bool read =
        !wisdom.text.empty() && fftw_import_wisdom_from_string(wisdom.text.c_str()) != 0;
    // A text FFTW refuses may have been taken in part: start again from none.
    if (!read) {
        fftw_forget_wisdom();
        wisdom = {};
    }
    return read;
}

bool saveFftWisdom() {
    const auto path = fftWisdomPath();
    if (!path) return false;
    const std::lock_guard lock(fftwPlannerLock());
    if (newPlans().empty()) return true;
    // The file's wisdom and that of the new powers of two, and no other.
    fftw_forget_wisdom();
    Wisdom& wisdom = fileWisdom();
    if (!wisdom.text.empty()) fftw_import_wisdom_from_string(wisdom.text.c_str());
    for (const Plan& plan : newPlans()) replan(plan, FFTW_ESTIMATE);
    const Wisdom saved{exportedWisdom(), wisdom.rigour};
    if (!writeWisdom(*path, saved)) return false;
    wisdom = saved;
    newPlans().clear();
    return true;
}

std::jthread measureFftWisdomInBackground() {
    if (fileWisdom().rigour == Rigour::measure || !fftWisdomPath()) return {};
    return std::jthread(measureTransforms);
}

}  // namespace tavrin
