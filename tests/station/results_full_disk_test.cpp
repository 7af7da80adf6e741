// A full disk under the results: a small tmpfs of its own, in a mount namespace of this
// process. Where the namespace or the mount is not allowed the test is skipped (77).
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>

#include <fstream>

#include "results_fixture.h"
#include "station/result_store.h"

namespace velmora::orvisto::station {
namespace {

using ::testing::HasSubstr;
using testing::make_record;
using testing::sql;

// The mount point of the small tmpfs; main has it set before the tests run, and removes it after
// them.
std::string disk;

TEST(ResultsFullDisk, AFullDiskIsAClearErrorAndLosesNothingKept)
{
    const std::string file = disk + "/results.db";
    const auto store = open_results(file, "");
    for (int i = 0; i < 3; ++i)
        store->store(make_record("2026-12-01", "M20", verdict::ng, {"X3s"}));

    const std::string filler = disk + "/filler";
    {
        // Writes until the stream fails, that is until no block fits any more. The inner scope
        // closes the filler before the store is used again.
        std::ofstream fill(filler, std::ios::binary);
        const std::string block(4096, 'x');
        while (fill.write(block.data(), block.size()))
            ;
    }
    int kept = 3;
    std::string message;
    // Some records may still fit into space the database already holds, so kept counts those that
    // got in. The limit of 100 ends the loop if no error ever comes, and the empty message then
    // fails the checks below.
    for (int i = 0; i < 100 && message.empty(); ++i) {
        try {
            store->store(make_record("2026-12-02", "M20", verdict::ng, {"X3s", "Y5r"}));
            ++kept;
        } catch (const store_error& e) {
            message = e.what();
        }
    }
    EXPECT_THAT(message, HasSubstr("cannot keep the check's result: " + file + ": "));
    EXPECT_THAT(message, HasSubstr("disk is full"));

    std::remove(filler.c_str());
    // The same open store must work again once there is room.
    store->store(make_record("2026-12-03", "M20", verdict::ok));
    // Both numbers must be kept + 1: no accepted record is missing, and the refused one left
    // neither a row nor a gap in the sequence. With none accepted on the full disk that is 4 and
    // 4.
    const auto counts = sql(file, "SELECT count(*), max(sequence) FROM checks");
    EXPECT_EQ(counts, (std::vector<std::vector<std::string>>{
                          {std::to_string(kept + 1), std::to_string(kept + 1)}}));
    EXPECT_EQ(sql(file, "PRAGMA integrity_check"), (std::vector<std::vector<std::string>>{{"ok"}}));
}

bool mount_small_disk()
{
    // A writable array, since mkdtemp puts the real name in place of the X's.
    char name[] = "/tmp/orvisto-full-disk.XXXXXX";
    if (!mkdtemp(name))
        return false;
    disk = name;
    // The order matters: first a mount namespace of its own, then private propagation, so that the
    // tmpfs mounted last does not show up in the rest of the system.
    return unshare(CLONE_NEWNS) == 0 &&
           mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           mount("tmpfs", name, "tmpfs", 0, "size=256k") == 0;
}

}  // namespace
}  // namespace velmora::orvisto::station

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (!velmora::orvisto::station::mount_small_disk()) {
        std::perror("results_full_disk_test: no tmpfs of our own here, skipped");
        return 77;
    }
    const int status = RUN_ALL_TESTS();
    // The folder can be removed only once nothing is mounted on it.
    umount(velmora::orvisto::station::disk.c_str());
    rmdir(velmora::orvisto::station::disk.c_str());
    return status;
}
