// Binary reader and writer, whole-file reads and the atomic replace.
#include "platform/files.h"

#include "support/FileSizeLimit.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

const std::vector<std::uint8_t> kSample = {
    0x81,                                           // I8 -127
    0xFE, 0x34, 0x12,                               // U8 254, U16 0x1234
    0xFE, 0xFF,                                     // I16 -2
    0x78, 0x56, 0x34, 0x12,                         // U32 0x12345678
    0xF0, 0xD8, 0xFF, 0xFF,                         // I32 -10000
    0x00, 0x00, 0xC0, 0x3F,                         // F32 1.5
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC0, // F64 -2.0
    'a',  'b',  'c',
};

TEST(BinaryReader, LittleEndianValues)
{
    plat::BinaryReader in(kSample.data(), kSample.size());
    std::int8_t i8 = 0;
    std::uint8_t u8 = 0;
    std::uint16_t u16 = 0;
    std::int16_t i16 = 0;
    std::uint32_t u32 = 0;
    std::int32_t i32 = 0;
    float f32 = 0;
    double f64 = 0;
    char text[3] = {};
    ASSERT_TRUE(in.ReadI8(i8) && in.ReadU8(u8) && in.ReadU16(u16) && in.ReadI16(i16) && in.ReadU32(u32)
                && in.ReadI32(i32) && in.ReadF32(f32) && in.ReadF64(f64) && in.ReadBytes(text, 3));
    EXPECT_EQ(i8, -127);
    EXPECT_EQ(u8, 254);
    EXPECT_EQ(u16, 0x1234);
    EXPECT_EQ(i16, -2);
    EXPECT_EQ(u32, 0x12345678u);
    EXPECT_EQ(i32, -10000);
    EXPECT_EQ(f32, 1.5f);
    EXPECT_EQ(f64, -2.0);
    EXPECT_EQ(std::string(text, 3), "abc");
    EXPECT_EQ(in.Tell(), kSample.size());
    EXPECT_FALSE(in.Short());
}

TEST(BinaryReader, ShortReadsLeaveTheDestination)
{
    const std::uint8_t bytes[] = { 1, 2, 3 };
    plat::BinaryReader in(bytes, sizeof bytes);
    std::uint32_t u32 = 77;
    EXPECT_FALSE(in.ReadU32(u32));
    EXPECT_EQ(u32, 77u);
    EXPECT_TRUE(in.Short());
    EXPECT_EQ(in.Tell(), 0u);

    // The flag is sticky; reads that fit still work.
    std::uint16_t u16 = 0;
    EXPECT_TRUE(in.ReadU16(u16));
    EXPECT_EQ(u16, 0x0201);
    EXPECT_TRUE(in.Short());

    char dest[4] = { 'x', 'x', 'x', 'x' };
    EXPECT_FALSE(in.ReadBytes(dest, 2));
    EXPECT_EQ(std::string(dest, 4), "xxxx");
    double f64 = 9.0;
    EXPECT_FALSE(in.ReadF64(f64));
    EXPECT_EQ(f64, 9.0);
    EXPECT_FALSE(in.Skip(2));
    EXPECT_TRUE(in.Skip(1));
    EXPECT_EQ(in.Remaining(), 0u);
    EXPECT_FALSE(in.Seek(4));
    EXPECT_TRUE(in.Seek(3));
    EXPECT_FALSE(in.Skip(SIZE_MAX)); // no overflow in the bounds check
    EXPECT_TRUE(in.Seek(0));
    EXPECT_EQ(in.Tell(), 0u);

    plat::BinaryReader empty;
    std::uint8_t u8 = 5;
    EXPECT_FALSE(empty.ReadU8(u8));
    EXPECT_EQ(u8, 5);
}

TEST(BinaryWriter, WritesWhatTheReaderReads)
{
    plat::BinaryWriter out;
    out.Reserve(64);
    out.WriteI8(-127);
    out.WriteU8(254);
    out.WriteU16(0x1234);
    out.WriteI16(-2);
    out.WriteU32(0x12345678);
    out.WriteI32(-10000);
    out.WriteF32(1.5f);
    out.WriteF64(-2.0);
    out.WriteBytes("abc", 3);
    out.WriteBytes(nullptr, 0);
    EXPECT_EQ(out.Bytes(), kSample);
    EXPECT_EQ(out.Tell(), kSample.size());

    const std::string path = ectest::MakeTempDir("writer") + "/sample.bin";
    ASSERT_TRUE(out.WriteToFile(path));
    plat::BinaryReader in;
    ASSERT_TRUE(in.OpenFile(path));
    EXPECT_EQ(std::vector<std::uint8_t>(in.Data(), in.Data() + in.Size()), kSample);
    EXPECT_EQ(out.Take(), kSample);
    EXPECT_EQ(out.Size(), 0u);
}

TEST(BinaryReader, LazilyOpenedFileReadsAsTheWholeFile)
{
    // A few chunks' worth of bytes: values read one by one, a run copied straight out of the
    // file across chunks some of which were read already, bytes skipped and read after the run.
    std::vector<std::uint8_t> bytes(300000);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>((i * 7919) >> 3);
    const std::string folder = ectest::MakeTempDir("lazy");
    const std::string path = folder + "/lazy.bin";
    ASSERT_TRUE(plat::WriteFileAtomic(path, bytes.data(), bytes.size()));

    plat::BinaryReader in;
    ASSERT_TRUE(in.OpenFileLazily(path));
    EXPECT_EQ(in.Size(), bytes.size());
    std::uint32_t v = 0;
    ASSERT_TRUE(in.ReadU32(v));
    EXPECT_EQ(v, bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<std::uint32_t>(bytes[3]) << 24);
    const std::uint8_t* later = in.At(140000, 16);
    ASSERT_NE(later, nullptr);
    EXPECT_EQ(std::vector<std::uint8_t>(later, later + 16),
              std::vector<std::uint8_t>(bytes.begin() + 140000, bytes.begin() + 140016));
    std::vector<std::uint8_t> run(250000);
    ASSERT_TRUE(in.CopyAt(4, run.data(), run.size()));
    EXPECT_EQ(run, std::vector<std::uint8_t>(bytes.begin() + 4, bytes.begin() + 250004));
    ASSERT_TRUE(in.Skip(run.size()));
    std::uint8_t b = 0;
    ASSERT_TRUE(in.ReadU8(b));
    EXPECT_EQ(b, bytes[250004]);
    EXPECT_FALSE(in.CopyAt(bytes.size() - 2, run.data(), 3));
    EXPECT_EQ(in.At(bytes.size(), 1), nullptr);
    EXPECT_FALSE(in.Skip(bytes.size()));
    EXPECT_TRUE(in.Short());

    // A file cut short after it was opened reads zeros where its bytes are gone, and is short.
    plat::BinaryReader cut;
    ASSERT_TRUE(cut.OpenFileLazily(path));
    ASSERT_EQ(::truncate(path.c_str(), 100000), 0);
    std::vector<std::uint8_t> tail(8, 0xAB);
    ASSERT_TRUE(cut.CopyAt(99996, tail.data(), tail.size()));
    EXPECT_EQ(tail, (std::vector<std::uint8_t>{ bytes[99996], bytes[99997], bytes[99998], bytes[99999], 0, 0, 0, 0 }));
    EXPECT_TRUE(cut.Short());

    // A folder or a missing file does not open.
    EXPECT_FALSE(in.OpenFileLazily(folder + "/missing.bin"));
    EXPECT_FALSE(in.OpenFileLazily(folder));
}

TEST(Files, ReadFileBytesErrors)
{
    std::vector<std::uint8_t> out = { 9 };
    const std::string folder = ectest::MakeTempDir("read");
    EXPECT_FALSE(plat::ReadFileBytes(folder + "/missing.bin", out));
    EXPECT_EQ(out, std::vector<std::uint8_t>{ 9 });
    EXPECT_NE(plat::LastFileError().find("missing.bin: No such file"), std::string::npos);
    EXPECT_FALSE(plat::ReadFileBytes(folder, out));
    EXPECT_EQ(out, std::vector<std::uint8_t>{ 9 });

    plat::BinaryReader in(kSample.data(), kSample.size());
    EXPECT_FALSE(in.OpenFile(folder + "/missing.bin"));
    EXPECT_EQ(in.Size(), 0u);
}

// A file larger than the bound of its kind is refused by every whole and lazy read before a byte
// of it is read, with its size and the bound; one of exactly the bound is read. Only a regular
// file is too large: a pipe is NotAFile's.
TEST(Files, ReadsRefuseAFileLargerThanItsBound)
{
    const std::string folder = ectest::MakeTempDir("bound");
    const std::string file = folder + "/five.bin";
    std::ofstream(file, std::ios::binary) << "12345";
    const std::string pipe = folder + "/pipe.bin";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);

    std::vector<std::uint8_t> out = { 9 };
    EXPECT_FALSE(plat::ReadFileBytes(file, out, 4));
    EXPECT_EQ(out, std::vector<std::uint8_t>{ 9 });
    EXPECT_EQ(plat::LastFileError(), "read " + file + ": is too large (5 bytes, at most 4)");
    plat::BinaryReader in;
    EXPECT_FALSE(in.OpenFile(file, 4));
    EXPECT_FALSE(in.OpenFileLazily(file, 4));
    EXPECT_EQ(in.Size(), 0u);
    EXPECT_TRUE(plat::ReadFileBytes(file, out, 5));
    EXPECT_EQ(out.size(), 5u);
    EXPECT_TRUE(in.OpenFileLazily(file, 5));

    const plat::FileKind small{ "sample file", 4 };
    const plat::FileKind enough{ "sample file", 5 };
    EXPECT_EQ(plat::TooLargeFor(file, small), "is too large for a sample file (5 bytes, at most 4)");
    EXPECT_EQ(plat::TooLargeFor(file, enough), "");
    EXPECT_EQ(plat::TooLargeFor(pipe, small), "");
    EXPECT_EQ(plat::TooLargeFor(folder + "/missing.bin", small), "");
}

// Each damaged file moved aside is kept: the first free one of .bad, .bad.1 ... takes it, past
// older files and folders of those names, which stay as they are.
TEST(Files, MoveAsideAsBadKeepsEveryOlderOne)
{
    const std::string folder = ectest::MakeTempDir("bad");
    const std::string path = folder + "/ecstudio.ini";
    const auto slurp = [](const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    std::filesystem::create_directory(path + ".bad.1");
    for (const char* content : { "first", "second", "third" }) {
        std::ofstream(path, std::ios::binary) << content;
        EXPECT_FALSE(plat::MoveAsideAsBad(path).empty());
    }
    EXPECT_EQ(slurp(path + ".bad"), "first");
    EXPECT_TRUE(std::filesystem::is_directory(path + ".bad.1"));
    EXPECT_EQ(slurp(path + ".bad.2"), "second");
    EXPECT_EQ(slurp(path + ".bad.3"), "third");
    EXPECT_FALSE(plat::PathTaken(path));

    // Nothing to move: empty, and the reason.
    EXPECT_TRUE(plat::MoveAsideAsBad(path).empty());
    EXPECT_NE(plat::LastFileError().find("No such file or directory"), std::string::npos) << plat::LastFileError();
}

TEST(Files, AtomicReplaceKeepsModeAndLinks)
{
    const std::string folder = ectest::MakeTempDir("atomic");
    const std::string path = folder + "/data.bin";
    ASSERT_TRUE(plat::WriteFileAtomic(path, "old", 3));
    ::chmod(path.c_str(), 0640);
    ASSERT_TRUE(plat::WriteFileAtomic(path, "newer", 5));
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(plat::ReadFileBytes(path, bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "newer");
    EXPECT_EQ(fs::status(path).permissions(), fs::perms(0640));

    // Writing through a symbolic link replaces the file it names and keeps the link.
    const std::string link = folder + "/link.bin";
    fs::create_symlink(path, link);
    ASSERT_TRUE(plat::WriteFileAtomic(link, "via link", 8));
    EXPECT_TRUE(fs::is_symlink(link));
    ASSERT_TRUE(plat::ReadFileBytes(path, bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "via link");

    // Empty content, and no temporary left behind.
    ASSERT_TRUE(plat::WriteFileAtomic(path, nullptr, 0));
    EXPECT_EQ(fs::file_size(path), 0u);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 2);

    // A name near the length limit still gets its temporary.
    EXPECT_TRUE(plat::WriteFileAtomic(folder + "/" + std::string(250, 'n'), "x", 1));

    EXPECT_FALSE(plat::WriteFileAtomic(folder + "/no/such/folder.bin", "x", 1));
    EXPECT_NE(plat::LastFileError().find("No such file"), std::string::npos);
}

TEST(Files, FailedWriteLeavesTheOldFile)
{
    const std::string folder = ectest::MakeTempDir("full");
    const std::string path = folder + "/ecstudio.ini";
    ASSERT_TRUE(plat::WriteFileAtomic(path, "old content", 11));
    const std::vector<std::uint8_t> big(64 * 1024, 0x55);
    {
        ectest::FileSizeLimit limit(4096);
        EXPECT_FALSE(plat::WriteFileAtomic(path, big.data(), big.size()));
    }
    EXPECT_NE(plat::LastFileError().find("ecstudio.ini: File too large"), std::string::npos) << plat::LastFileError();
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(plat::ReadFileBytes(path, bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "old content");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

// The hidden temporaries in a folder, by name.
std::vector<std::string> Temporaries(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind('.', 0) == 0)
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A writer of the target in a child process, stopped after its first bytes as if it were still
// writing; its process id, -1 when it did not get so far.
pid_t StartStoppedWriter(const std::string& target)
{
    int ready[2];
    if (::pipe(ready) != 0)
        return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(ready[0]);
        plat::OutputFile file;
        const bool open = file.Open(target) && file.Write("part", 4);
        if (::write(ready[1], open ? "1" : "0", 1) != 1 || !open)
            ::_exit(1);
        for (;;)
            ::pause();
    }
    ::close(ready[1]);
    char answer = 0;
    const bool started = pid > 0 && ::read(ready[0], &answer, 1) == 1 && answer == '1';
    ::close(ready[0]);
    return started ? pid : -1;
}

// Ends the child process and waits for it; -1 is no process.
void EndProcess(pid_t& pid)
{
    if (pid > 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
    pid = -1;
}

// A save killed before its rename leaves its temporary; the next save of the target removes it.
// A temporary of a writer still alive stays, and so do temporaries of other targets and names
// outside the pattern.
TEST(Files, NextSaveRemovesTheTemporaryOfAKilledWriter)
{
    const std::string folder = ectest::MakeTempDir("killed");
    const std::string target = folder + "/run.bin";
    ASSERT_TRUE(plat::WriteFileAtomic(target, "old", 3));
    pid_t killed = StartStoppedWriter(target);
    pid_t alive = StartStoppedWriter(target);
    const auto end = [](pid_t* p) { EndProcess(*p); };
    const std::unique_ptr<pid_t, decltype(end)> endKilled(&killed, end);
    const std::unique_ptr<pid_t, decltype(end)> endAlive(&alive, end);
    ASSERT_GT(killed, 0);
    ASSERT_GT(alive, 0);
    const std::string aliveTemp = ".run.bin.tmp" + std::to_string(alive) + "-";
    const std::vector<std::string> writing = Temporaries(folder);
    ASSERT_EQ(writing.size(), 2u);
    const std::string dead = std::to_string(killed);
    EndProcess(killed);
    std::vector<std::string> kept = {
        ".other.bin.tmp" + dead + "-0", // another target's
        ".run.bin.tmp" + dead,          // no counter
        ".run.bin.tmp" + dead + "-0x",  // not a number
        ".run.bin.tmp-" + dead + "-0",  // not a process id
    };
    for (const std::string& name : kept)
        std::ofstream(folder + "/" + name) << "x";
    kept.push_back(writing[writing[0].rfind(aliveTemp, 0) == 0 ? 0 : 1]);
    std::sort(kept.begin(), kept.end());

    ASSERT_TRUE(plat::WriteFileAtomic(target, "new", 3));
    EXPECT_EQ(Temporaries(folder), kept);
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(plat::ReadFileBytes(target, bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "new");

    // Once its writer is gone, the next save removes that one too.
    EndProcess(alive);
    ASSERT_TRUE(plat::WriteFileAtomic(target, "newer", 5));
    kept.erase(
        std::find_if(kept.begin(), kept.end(), [&](const std::string& n) { return n.rfind(aliveTemp, 0) == 0; }));
    EXPECT_EQ(Temporaries(folder), kept);
}

// The numbered names of a file that replaces nothing: NAME-k before the extension of the system's
// files that ends the name; any other '.' (in a folder, at the name's start, the decimals of a
// name) left alone.
TEST(Files, NumberedPath)
{
    struct Case
    {
        const char* path;
        int k;
        const char* expected;
    };
    constexpr Case kCases[] = {
        { "/d/run.bin", 1, "/d/run.bin" },
        { "/d/run.bin", 2, "/d/run-2.bin" },
        { "/d/cv_0.05Vs.bin", 12, "/d/cv_0.05Vs-12.bin" },
        { "/d/cv_0.05Vs", 2, "/d/cv_0.05Vs-2" },
        { "/d/RUN.Txt", 2, "/d/RUN-2.Txt" },
        { "/d.2024/run", 3, "/d.2024/run-3" },
        { "/d/.hidden", 2, "/d/.hidden-2" },
        { "run.bin", 999, "run-999.bin" },
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(plat::NumberedPath(c.path, c.k), c.expected);
    }
}

// Content of a small file, "" when it cannot be read.
std::string Slurp(const std::string& path)
{
    std::vector<std::uint8_t> bytes;
    return plat::ReadFileBytes(path, bytes) ? std::string(bytes.begin(), bytes.end()) : std::string();
}

// A new name passes over whatever stands at a name (a file, a link to nothing, a folder) and
// leaves it as it was; with every numbered name taken the write fails and leaves no temporary.
TEST(Files, NewNameReplacesNothing)
{
    const std::string folder = ectest::MakeTempDir("newname");
    const std::string path = folder + "/run.bin";
    ASSERT_TRUE(plat::WriteFileAtomic(path, "old", 3));
    fs::create_symlink(folder + "/nothing", plat::NumberedPath(path, 2));
    fs::create_directory(plat::NumberedPath(path, 3));
    const auto writeNew = [](const std::string& target, const std::string& text) {
        plat::OutputFile file;
        const bool ok =
            file.Open(target, plat::Placement::NewName) && file.Write(text.data(), text.size()) && file.Close();
        return ok ? file.Path() : std::string();
    };
    EXPECT_EQ(writeNew(path, "new"), plat::NumberedPath(path, 4));
    EXPECT_EQ(Slurp(plat::NumberedPath(path, 4)), "new");
    EXPECT_EQ(Slurp(path), "old");
    EXPECT_TRUE(fs::is_symlink(plat::NumberedPath(path, 2)));
    EXPECT_FALSE(plat::FileExists(folder + "/nothing"));
    EXPECT_TRUE(fs::is_directory(plat::NumberedPath(path, 3)));
    EXPECT_EQ(writeNew(folder + "/free.bin", "free"), folder + "/free.bin");

    for (int k = 5; k <= plat::kNumberedNames; ++k)
        std::ofstream(plat::NumberedPath(path, k)) << "x";
    EXPECT_EQ(writeNew(path, "none"), "");
    EXPECT_EQ(plat::LastFileError(), "create " + path + ": File exists");
    EXPECT_TRUE(Temporaries(folder).empty());
}

// What stands where a file is to be written and is no regular file is refused at once by every
// opener to write, with a line naming it and what it is; it stays as it was. A pipe with a reader
// waiting is refused as well: nothing is written into it. A new name is taken beside it.
TEST(Files, WritersRefuseWhatIsNoFileAtOnce)
{
    const std::string folder = ectest::MakeTempDir("nofile");
    const std::string pipe = folder + "/pipe.bin";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const std::string socket = folder + "/socket.bin";
    {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socket.c_str());
        ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        ::close(fd);
    }
    const std::string sub = folder + "/folder.bin";
    fs::create_directory(sub);
    const std::string link = folder + "/link.bin";
    fs::create_symlink(pipe, link);
    struct Target
    {
        const char* what;
        std::string path;
        std::string refusal;
    };
    const Target targets[] = {
        { "a pipe", pipe, "write " + pipe + ": is a pipe" },
        { "a link to a pipe", link, "write " + pipe + ": is a pipe" },
        { "a socket", socket, "write " + socket + ": is a socket" },
        { "a device", "/dev/null", "write /dev/null: is a device" },
        { "a folder", sub, "write " + sub + ": is a folder" },
    };
    const auto outputFile = [](const std::string& path) {
        plat::OutputFile file;
        return file.Open(path) && file.Write("x", 1) && file.Close();
    };
    for (const Target& t : targets) {
        SCOPED_TRACE(t.what);
        const auto began = std::chrono::steady_clock::now();
        EXPECT_FALSE(plat::WriteFileAtomic(t.path, "x", 1));
        EXPECT_EQ(plat::LastFileError(), t.refusal);
        EXPECT_FALSE(outputFile(t.path));
        EXPECT_EQ(plat::LastFileError(), t.refusal);
        for (const char* mode : { "wb", "a", "r+b" }) {
            std::FILE* f = plat::OpenStreamToWrite(t.path, mode);
            EXPECT_EQ(f, nullptr) << mode;
            if (f)
                std::fclose(f);
            EXPECT_EQ(plat::LastFileError(), "write " + t.path + t.refusal.substr(t.refusal.rfind(':'))) << mode;
        }
        std::string why;
        EXPECT_EQ(plat::OpenToWrite(t.path, O_WRONLY | O_APPEND | O_CREAT, 0600, why), -1);
        EXPECT_EQ(why, t.refusal.substr(t.refusal.rfind(": ") + 2));
        EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(2));
    }
    EXPECT_TRUE(fs::is_fifo(pipe));
    EXPECT_TRUE(fs::is_socket(socket));
    EXPECT_TRUE(fs::is_directory(sub));
    EXPECT_TRUE(fs::is_symlink(link));

    // A reader waiting on the pipe: the open would go through, and is refused all the same.
    const pid_t reader = ::fork();
    if (reader == 0) {
        const int fd = ::open(pipe.c_str(), O_RDONLY);
        char byte = 0;
        ::_exit(fd >= 0 && ::read(fd, &byte, 1) == 0 ? 0 : 1);
    }
    ASSERT_GT(reader, 0);
    EXPECT_FALSE(plat::WriteFileAtomic(pipe, "x", 1));
    EXPECT_EQ(plat::OpenStreamToWrite(pipe, "w"), nullptr);
    // The reader, given a writer that writes nothing, reads the end.
    const int writer = ::open(pipe.c_str(), O_WRONLY);
    ASSERT_GE(writer, 0);
    ::close(writer);
    int status = 0;
    ASSERT_EQ(::waitpid(reader, &status, 0), reader);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

    // A new name stands beside the pipe; a regular file and a new path are written as ever.
    plat::OutputFile file;
    ASSERT_TRUE(file.Open(pipe, plat::Placement::NewName));
    ASSERT_TRUE(file.Write("new", 3));
    ASSERT_TRUE(file.Close());
    EXPECT_EQ(file.Path(), plat::NumberedPath(pipe, 2));
    std::FILE* f = plat::OpenStreamToWrite(folder + "/plain.txt", "w");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(std::fputs("text", f), 1);
    EXPECT_EQ(std::fclose(f), 0);
    f = plat::OpenStreamToWrite(folder + "/plain.txt", "a");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(std::fputs(" more", f), 1);
    EXPECT_EQ(std::fclose(f), 0);
    EXPECT_EQ(Slurp(folder + "/plain.txt"), "text more");
    EXPECT_EQ(plat::OpenStreamToWrite(folder + "/none/plain.txt", "w"), nullptr);
    EXPECT_EQ(plat::LastFileError(), "open " + folder + "/none/plain.txt: No such file or directory");
}

// Writers in several processes that finish at one moment under one name each keep their file:
// the name is taken by the rename itself.
TEST(Files, WritersAtOnceEachTakeTheirOwnName)
{
    const std::string folder = ectest::MakeTempDir("atonce");
    const std::string path = folder + "/20260101_120000_CV.bin";
    constexpr int kWriters = 8;
    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    std::vector<pid_t> writers;
    for (int w = 0; w < kWriters; ++w) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            // Each writes its own text, then waits for the pipe to close before its rename.
            ::close(go[1]);
            plat::OutputFile file;
            const std::string text = "writer " + std::to_string(w);
            const bool open = file.Open(path, plat::Placement::NewName) && file.Write(text.data(), text.size());
            char byte = 0;
            while (::read(go[0], &byte, 1) < 0 && errno == EINTR) {
            }
            ::_exit(open && file.Close() ? 0 : 1);
        }
        ASSERT_GT(pid, 0);
        writers.push_back(pid);
    }
    ::close(go[0]);
    ::close(go[1]);
    std::vector<std::string> texts;
    for (const pid_t pid : writers) {
        int status = -1;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    for (int k = 1; k <= kWriters; ++k)
        texts.push_back(Slurp(plat::NumberedPath(path, k)));
    std::sort(texts.begin(), texts.end());
    for (int w = 0; w < kWriters; ++w)
        EXPECT_EQ(texts[static_cast<std::size_t>(w)], "writer " + std::to_string(w));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), kWriters);
}

TEST(Files, LargeRunsReadInPartsAndReplaceWhole)
{
    // 40 MB: a run this long is read in parts side by side, and a file this large is written in
    // pieces and replaced while the old one is let go on a thread of its own.
    const std::string folder = ectest::MakeTempDir("parts");
    const std::string path = folder + "/large.bin";
    std::vector<std::uint8_t> bytes(40u * 1024 * 1024);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>((i * 2654435761u) >> 13);
    std::vector<std::uint8_t> first(bytes.size(), 0x5A);
    ASSERT_TRUE(plat::WriteFileAtomic(path, first.data(), first.size()));
    ASSERT_TRUE(plat::WriteFileAtomic(path, bytes.data(), bytes.size()));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);

    // A replacement that fails half way (its file's pieces past a limit) leaves the file whole,
    // although the file gave back its cached pages as the replacement began.
    {
        ectest::FileSizeLimit limit(std::size_t(19) << 20);
        EXPECT_FALSE(plat::WriteFileAtomic(path, first.data(), first.size()));
    }
    std::vector<std::uint8_t> left;
    ASSERT_TRUE(plat::ReadFileBytes(path, left));
    EXPECT_TRUE(left == bytes);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);

    plat::BinaryReader in;
    ASSERT_TRUE(in.OpenFileLazily(path));
    std::vector<std::uint8_t> run(bytes.size() - 3);
    ASSERT_TRUE(in.CopyAt(3, run.data(), run.size()));
    EXPECT_TRUE(std::equal(run.begin(), run.end(), bytes.begin() + 3));
    EXPECT_FALSE(in.Short());

    // Cut inside the second part after the open: what is gone reads as zeros, in every part.
    plat::BinaryReader cut;
    ASSERT_TRUE(cut.OpenFileLazily(path));
    const std::size_t kept = 13u * 1024 * 1024 + 5;
    ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(kept)), 0);
    std::fill(run.begin(), run.end(), std::uint8_t{ 0xAB });
    ASSERT_TRUE(cut.CopyAt(3, run.data(), run.size()));
    EXPECT_TRUE(std::equal(run.begin(), run.begin() + (kept - 3), bytes.begin() + 3));
    EXPECT_TRUE(std::all_of(run.begin() + (kept - 3), run.end(), [](std::uint8_t b) { return b == 0; }));
    EXPECT_TRUE(cut.Short());
}

// A run read in the background while the reader reads on: the reader's values and the run are
// the file's; a file cut after the open gives its bytes up to the cut, zeros after, and the count.
TEST(Files, RunReadInTheBackgroundWhileTheReaderGoesOn)
{
    const std::string path = ectest::MakeTempDir("straight") + "/run.bin";
    std::vector<std::uint8_t> bytes(24u * 1024 * 1024 + 12);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>((i * 2654435761u) >> 11);
    ASSERT_TRUE(plat::WriteFileAtomic(path, bytes.data(), bytes.size()));

    plat::BinaryReader in;
    ASSERT_TRUE(in.OpenFileLazily(path));
    std::vector<std::uint8_t> run(bytes.size() - 8, 0xAB);
    {
        plat::StraightRead straight(in, 4, run.data(), run.size());
        std::uint32_t first = 0;
        ASSERT_TRUE(in.ReadU32(first));
        EXPECT_EQ(first, bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<std::uint32_t>(bytes[3]) << 24);
        const std::uint8_t* tail = in.At(bytes.size() - 4, 4);
        ASSERT_NE(tail, nullptr);
        EXPECT_TRUE(std::equal(tail, tail + 4, bytes.end() - 4));
        EXPECT_EQ(straight.Finish(), run.size());
        EXPECT_EQ(straight.Finish(), run.size());
    }
    EXPECT_TRUE(std::equal(run.begin(), run.end(), bytes.begin() + 4));

    plat::BinaryReader cut;
    ASSERT_TRUE(cut.OpenFileLazily(path));
    const std::size_t kept = 9u * 1024 * 1024 + 3;
    ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(kept)), 0);
    std::fill(run.begin(), run.end(), std::uint8_t{ 0xAB });
    plat::StraightRead straight(cut, 4, run.data(), run.size());
    EXPECT_EQ(straight.Finish(), kept - 4);
    EXPECT_TRUE(std::equal(run.begin(), run.begin() + (kept - 4), bytes.begin() + 4));
    EXPECT_TRUE(std::all_of(run.begin() + (kept - 4), run.end(), [](std::uint8_t b) { return b == 0; }));
}

// The memory of a large file read lazily is kept for the next one: what the next reads is its own
// file, never the bytes the last one left there, also where the last had read and this one has not.
TEST(Files, LazyReadersOneAfterAnotherReadTheirOwnFiles)
{
    const std::string folder = ectest::MakeTempDir("lazykept");
    const auto make = [&folder](const std::string& name, std::size_t size, unsigned salt) {
        std::vector<std::uint8_t> bytes(size);
        for (std::size_t i = 0; i < size; ++i)
            bytes[i] = static_cast<std::uint8_t>(((i + salt) * 2654435761u) >> 9);
        EXPECT_TRUE(plat::WriteFileAtomic(folder + "/" + name, bytes.data(), bytes.size()));
        return bytes;
    };
    // Above the size from which the memory is a mapping of its own, and one larger still.
    const std::size_t size = 6u * 1024 * 1024;
    const std::vector<std::vector<std::uint8_t>> files = { make("a.bin", size, 1),
                                                           make("b.bin", size - 4096, 77),
                                                           make("c.bin", size * 2, 5) };
    const char* const names[] = { "a.bin", "b.bin", "c.bin" };
    const std::size_t offsets[] = { 0, 70000, 3u * 1024 * 1024 + 17 };
    for (int round = 0; round < 2; ++round) {
        for (std::size_t f = 0; f < files.size(); ++f) {
            plat::BinaryReader in;
            ASSERT_TRUE(in.OpenFileLazily(folder + "/" + names[f]));
            ASSERT_EQ(in.Size(), files[f].size());
            // The second round asks in another order, so that a chunk the last file read is asked
            // for first.
            for (std::size_t k = 0; k < std::size(offsets); ++k) {
                const std::size_t at = offsets[round == 0 ? k : std::size(offsets) - 1 - k];
                const std::uint8_t* got = in.At(at, 64);
                ASSERT_NE(got, nullptr);
                EXPECT_TRUE(std::equal(got, got + 64, files[f].begin() + static_cast<std::ptrdiff_t>(at)))
                    << names[f] << " at " << at << ", round " << round;
            }
        }
    }
}

// Large blocks asked for cleared are cleared, also where a block freed just before lay.
TEST(Files, BulkBlocksComeClearedAndGoBack)
{
    for (const std::size_t bytes : { std::size_t(1000), std::size_t(5) << 20, std::size_t(9) << 20 }) {
        for (int round = 0; round < 3; ++round) {
            auto* p = static_cast<std::uint8_t*>(plat::AllocateBulkZeroed(bytes));
            ASSERT_NE(p, nullptr);
            EXPECT_TRUE(std::all_of(p, p + bytes, [](std::uint8_t b) { return b == 0; })) << bytes;
            std::fill(p, p + bytes, std::uint8_t{ 0xCD });
            plat::FreeBulk(p);
        }
        auto* q = static_cast<std::uint8_t*>(plat::AllocateBulk(bytes));
        ASSERT_NE(q, nullptr);
        q[0] = 1;
        q[bytes - 1] = 2;
        plat::FreeBulk(q);
    }
    plat::FreeBulk(nullptr);
}

TEST(FilesSlow, LargeFileReadsFast)
{
    // 130 MB, the size of a data file at the largest data length.
    const std::string path = ectest::MakeTempDir("large") + "/large.bin";
    std::vector<std::uint8_t> bytes(130u * 1024 * 1024);
    for (std::size_t i = 0; i < bytes.size(); i += 4096)
        bytes[i] = static_cast<std::uint8_t>(i >> 12);
    ASSERT_TRUE(plat::WriteFileAtomic(path, bytes.data(), bytes.size()));

    const auto start = std::chrono::steady_clock::now();
    plat::BinaryReader in;
    ASSERT_TRUE(in.OpenFile(path));
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    std::printf("read %zu bytes in %lld ms\n", in.Size(), static_cast<long long>(ms.count()));
    EXPECT_EQ(in.Size(), bytes.size());
    EXPECT_TRUE(in.Seek(4096 * 1000));
    std::uint8_t b = 0;
    ASSERT_TRUE(in.ReadU8(b));
    EXPECT_EQ(b, static_cast<std::uint8_t>(1000));
    // Generous: other test programs run beside this one; a slow read path takes far longer.
    EXPECT_LT(ms.count(), 5000);
}

} // namespace
