#include <sys/stat.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "cli/RequestRunner.h"
#include "cli/commands.h"
#include "cli/options.h"

namespace tavrin::cli {

namespace {

// Requests read ahead of the last one written: the batch's memory stays bounded whatever the
// length of its input, while the workers always find work even behind one slow request.
constexpr std::size_t kWindow = 2048;

// The fewest milliseconds between two updates of the progress line.
constexpr auto kProgressPeriod = std::chrono::milliseconds(100);
// The longest an answer waits in the output's buffer while the one after it is being made.
constexpr auto kFlushDelay = std::chrono::milliseconds(20);

// n with a comma between groups of three digits: 1,234,567.
std::string grouped(std::size_t n) {
    std::string digits = std::to_string(n);
    for (std::size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
    return digits;
}

// The lines of standard input from where it stands when it is a regular file, read without
// moving its offset; 0 for a pipe or a terminal, whose length shows only at its end.
std::size_t linesAhead() {
    struct stat input {};
    if (::fstat(STDIN_FILENO, &input) != 0 || !S_ISREG(input.st_mode)) return 0;
    off_t at = ::lseek(STDIN_FILENO, 0, SEEK_CUR);
    if (at < 0) return 0;
    std::vector<char> block(1 << 16);
    std::size_t lines = 0;
    char last = '\n';
    for (ssize_t n; (n = ::pread(STDIN_FILENO, block.data(), block.size(), at)) > 0; at += n) {
        lines += static_cast<std::size_t>(std::count(block.data(), block.data() + n, '\n'));
        last = block[static_cast<std::size_t>(n) - 1];
    }
    return lines + (last != '\n' ? 1 : 0);
}

// The progress line on a terminal's standard error, redrawn in place; nothing elsewhere. It
// counts the answers written against the lines of a file on standard input, else against the
// lines read so far.
class Progress {
public:
    Progress() : shown_(::isatty(STDERR_FILENO) == 1), total_(shown_ ? linesAhead() : 0) {}

    // Redraws the line when the last update is old enough, or always when `last`.
    void update(std::size_t written, std::size_t read, bool last) {
        if (!shown_) return;
        const auto now = std::chrono::steady_clock::now();
        if (!last && now - drawn_ < kProgressPeriod) return;
        drawn_ = now;
        std::fprintf(stderr, "\r%s of %s requests%s", grouped(written).c_str(),
                     grouped(total_ > 0 && !last ? total_ : read).c_str(), last ? "\n" : "");
        std::fflush(stderr);
    }

    // Clears the line before another line goes to standard error.
    void clear() {
        if (shown_) std::fputs("\r\x1b[K", stderr);
    }

private:
    bool shown_;
    // The lines of the input file; 0 when not known.
    std::size_t total_;
    std::chrono::steady_clock::time_point drawn_{};
};

// The requests of standard input answered by `jobs` workers and written to standard output in
// the order they were read, each as soon as those before it are written.
class OrderedBatch {
public:
    explicit OrderedBatch(int jobs) : jobs_(jobs), slots_(kWindow) {}

    // Runs the whole input; answers whether every request succeeded.
    bool run() {
        std::vector<std::thread> workers;
        for (int i = 0; i < jobs_; ++i) workers.emplace_back([this] { work(); });
        std::thread writer([this] { write(); });
        read();
        for (std::thread& worker : workers) worker.join();
        writer.join();
        return succeeded_;
    }

private:
    struct Slot {
        std::string request;
        BatchAnswer answer;
        bool answered = false;
    };

    Slot& slot(std::size_t index) { return slots_[index % kWindow]; }

    bool headAnswered() { return written_ < read_ && slot(written_).answered; }

    // Takes the lines of standard input, waiting while the window is full.
    void read() {
        char* text = nullptr;
        std::size_t capacity = 0;
        ssize_t length = 0;
        while ((length = ::getline(&text, &capacity, stdin)) >= 0) {
            std::string line(text, static_cast<std::size_t>(length));
            while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
            std::unique_lock lock(mutex_);
            roomFreed_.wait(lock, [this] { return read_ - written_ < kWindow; });
            slot(read_).request = std::move(line);
            ++read_;
            lock.unlock();
            requestRead_.notify_one();
        }
        std::free(text);
        {
            const std::lock_guard lock(mutex_);
            ended_ = true;
        }
        requestRead_.notify_all();
        answered_.notify_one();
    }

    // Answers requests in turn, each on this worker's own program.
    void work() {
        RequestRunner runner;
        std::unique_lock lock(mutex_);
        for (;;) {
            requestRead_.wait(lock, [this] { return taken_ < read_ || ended_; });
            if (taken_ == read_) return;
            const std::size_t index = taken_++;
            const std::string request = std::move(slot(index).request);
            lock.unlock();
            BatchAnswer answer = runner.answer(request, index + 1);
            lock.lock();
            slot(index).answer = std::move(answer);
            slot(index).answered = true;
            if (index == written_) answered_.notify_one();
        }
    }

    // Writes the answers in input order, flushing whenever the next one is not ready yet.
    void write() {
        std::unique_lock lock(mutex_);
        for (;;) {
            if (headAnswered()) {
                Slot& head = slot(written_);
                const BatchAnswer answer = std::move(head.answer);
                head.answered = false;
                const std::size_t number = ++written_;
                const std::size_t read = read_;
                lock.unlock();
                // The reader, stopped at a full window, goes on once half of it is written.
                if (read - number == kWindow / 2) roomFreed_.notify_one();
                emitAnswer(answer, number);
                progress_.update(number, read, false);
                lock.lock();
                continue;
            }
            if (ended_ && written_ == read_) break;
            const auto due = [this] { return headAnswered() || (ended_ && written_ == read_); };
            // Flushing after every answer would cost a write each: flush when waiting on the
            // input, or when the next answer takes long.
            if (written_ < read_ && answered_.wait_for(lock, kFlushDelay, due)) continue;
            lock.unlock();
            std::fflush(stdout);
            lock.lock();
            answered_.wait(lock, due);
        }
        const std::size_t total = written_;
        lock.unlock();
        std::fflush(stdout);
        if (total > 0) progress_.update(total, total, true);
    }

    void emitAnswer(const BatchAnswer& answer, std::size_t number) {
        if (!answer.succeeded) succeeded_ = false;
        for (const std::string& warning : answer.warnings) {
            progress_.clear();
            std::fprintf(stderr, "tavrin-cli: line %zu: %s\n", number, warning.c_str());
        }
        std::fwrite(answer.line.data(), 1, answer.line.size(), stdout);
        std::fputc('\n', stdout);
    }

    const int jobs_;
    // Made before the input is read; used by the writer only.
    Progress progress_;
    std::vector<Slot> slots_;
    std::mutex mutex_;
    std::condition_variable requestRead_;
    std::condition_variable answered_;
    std::condition_variable roomFreed_;
    // Lines read, taken by a worker, and written; written <= taken <= read.
    std::size_t read_ = 0;
    std::size_t taken_ = 0;
    std::size_t written_ = 0;
    bool ended_ = false;
    // Touched by the writer only.
    bool succeeded_ = true;
};

int allCores() {
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

// The batch command: many requests of the other commands, one JSON object a line.
class BatchCommand : public Command {
public:
    explicit BatchCommand(CLI::App& program) {
        CLI::App& c = *program.add_subcommand(
            "batch", "Run many requests of " + batchCommandNames() +
                         " on every core: one JSON object a line on standard input, one JSON "
                         "answer a line on standard output, in the order of the input.");
        c.footer(
            "A request has \"command\" and that command's options as fields: {\"command\": "
            "\"filter\", \"taps\": 255, \"window\": \"kaiser\", \"param\": 6}; a flag is true or "
            "false, an option of several values takes a list ([0.3, 0.5]), the file of project "
            "and export is \"file\" and \"filter\". Its answer is what the command prints for "
            "those options (an export's text as {\"text\": ...}), or {\"line\": N, \"error\": "
            "...} for a line that is not JSON, an unknown command or field, a value out of range "
            "or a command that prints nothing but its refusal; the batch goes on. Warnings go to "
            "standard error as \"tavrin-cli: line N: ...\", and so does the progress when "
            "standard error is a terminal.\nExit status: 0 every request succeeded, 1 at least "
            "one did not (an error line, or an answer whose command would exit with 1), 2 a "
            "usage mistake of batch itself.");
        jobs_ = allCores();
        addWholeNumber(c, "jobs", jobs_, 1, 1024,
                       "requests run at once, one a thread; by default one a core");
    }

    Outcome run() override {
        OrderedBatch batch(jobs_);
        const bool succeeded = batch.run();
        if (std::ferror(stdout)) return {std::nullopt, {}, {"cannot write the answers"}, 1};
        return {std::nullopt, {}, {}, succeeded ? 0 : 1};
    }

private:
    int jobs_ = 1;
};

}  // namespace

std::unique_ptr<Command> addBatchCommand(CLI::App& program) {
    return std::make_unique<BatchCommand>(program);
}

}  // namespace tavrin::cli
