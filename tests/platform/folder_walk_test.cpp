#include "platform/folder_walk.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace convoy::platform {
namespace {

namespace fs = std::filesystem;

class FolderWalk : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("convoy-folder-walk-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        fs::create_directories(root_);
    }
    void TearDown() override { fs::remove_all(root_); }
    fs::path root_;
};

// How file systems answer a mkdir of a folder that is already there: the
// walk must go on past each of them, and make what is really missing.
TEST_F(FolderWalk, AnExistingFolderIsNoFailureWhateverMkdirAnswers) {
    for (const int answer : {EEXIST, EINVAL, EACCES, EROFS, EPERM}) {
        const fs::path target = root_ / ("answer" + std::to_string(answer)) / "convoy";
        std::vector<std::string> asked;
        const MakeFolder mkdirLike = [&](const char* path, mode_t mode) {
            asked.emplace_back(path);
            if (::mkdir(path, mode) == 0) return 0;
            // The real call says EEXIST; this file system says something else.
            errno = answer;
            return -1;
        };
        std::string why;
        ASSERT_TRUE(makeFolders(target, 0700, why, mkdirLike)) << answer << ": " << why;
        EXPECT_TRUE(fs::is_directory(target)) << answer;
        EXPECT_EQ(asked.front(), "/") << "the walk starts at the root of an absolute path";
    }
}

TEST_F(FolderWalk, AMissingPartThatCannotBeMadeIsNamed) {
    const MakeFolder refuse = [](const char*, mode_t) {
        errno = EACCES;
        return -1;
    };
    std::string why;
    EXPECT_FALSE(makeFolders(root_ / "nowhere" / "convoy", 0700, why, refuse));
    EXPECT_NE(why.find((root_ / "nowhere").string()), std::string::npos) << why;
    EXPECT_NE(why.find("Permission denied"), std::string::npos) << why;
    EXPECT_FALSE(fs::exists(root_ / "nowhere"));
}

TEST_F(FolderWalk, AFileInTheWayIsNotAFolder) {
    std::ofstream(root_ / "notes") << "a file";
    std::string why;
    EXPECT_FALSE(makeFolders(root_ / "notes" / "convoy", 0700, why));
    EXPECT_NE(why.find("is not a folder"), std::string::npos) << why;
}

TEST_F(FolderWalk, MadeFoldersArePrivateAndExistingOnesKeepTheirMode) {
    ::chmod(root_.c_str(), 0755);
    std::string why;
    ASSERT_TRUE(makeFolders(root_ / "a" / "b", 0700, why)) << why;
    struct stat st {};
    ASSERT_EQ(::stat((root_ / "a" / "b").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat(root_.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0755u);
}

}  // namespace
}  // namespace convoy::platform
