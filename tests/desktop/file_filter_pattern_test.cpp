/*
 * Checks that the pattern built from a file extension makes a GTK filter show the right names.
 * Each table row holds an extension, a file name and the expected answer. The helper runs a row
 * through a real filter, so the test judges what a pattern matches and not how it is spelled.
 */
#include "framework/gtk/file_filter_pattern.hpp"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

namespace {

// Judged by GTK's own filter, the one the file chooser applies.
bool offered(const std::string& extension, const char* file_name) {
  GtkFileFilter* filter = gtk_file_filter_new();
  // A new filter starts with a floating reference; sinking it makes this function the owner, so
  // the unref below frees it.
  g_object_ref_sink(filter);
  gtk_file_filter_add_pattern(filter, fw::file_filter_pattern(extension).c_str());
  GtkFileFilterInfo info{};
  // GTK matches patterns against the display name, and this flag tells it that the field is filled
  // in.
  info.contains = GTK_FILE_FILTER_DISPLAY_NAME;
  info.display_name = file_name;
  const bool shown = gtk_file_filter_filter(filter, &info);
  g_object_unref(filter);
  return shown;
}

TEST(FileFilterPattern, OffersFilesEndingInTheExtensionWhateverTheirCase) {
  struct Case {
    const char* extension;
    const char* file_name;
    bool offered;
  };
  const Case cases[] = {
      {"png", "photo.png", true},
      {"png", "PHOTO.PNG", true},
      {"png", "Photo.pNg", true},
      {"png", "photo.png.txt", false},
      {"png", "photopng", false},
      {"png", "photo.jpg", false},
      {"TIF", "survey.tif", true},
      {"tar.gz", "archive.TAR.GZ", true},
      {"tar.gz", "archive.gz", false},
      {"nc", "grid.nc", true},
      {"*", "anything at all", true},
      // Pattern characters inside an extension are the characters themselves.
      {"a[1]", "x.a[1]", true},
      {"a[1]", "x.a1", false},
      {"a?", "x.ab", false},
      {"a?", "x.a?", true},
      {"b*", "x.bzz", false},
      {"b*", "x.b*", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.extension) + " / " + c.file_name);
    EXPECT_EQ(offered(c.extension, c.file_name), c.offered) << fw::file_filter_pattern(c.extension);
  }
}

}  // namespace
