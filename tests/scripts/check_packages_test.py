"""check-packages passes with the project's list and names the package when one that is used is left out."""
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT, PACKAGES, CACHE = sys.argv[1:4]


def listed():
    with open(PACKAGES, encoding="utf-8") as f:
        return [line.strip() for line in f if line.strip() and not line.startswith("#")]


class CheckPackagesTest(unittest.TestCase):
    def run_check(self, packages, *extra):
        with tempfile.NamedTemporaryFile("w", suffix=".txt", delete=False) as f:
            f.write("\n".join(packages) + "\n")
        try:
            return subprocess.run([sys.executable, SCRIPT, "--cache", CACHE, "--packages", f.name, *extra],
                                  capture_output=True, text=True, timeout=50)
        finally:
            os.unlink(f.name)

    def test_the_project_list_covers_the_build_and_the_programs(self):
        result = self.run_check(listed())
        self.assertEqual(result.returncode, 0, result.stderr)

    def test_a_package_left_out_is_named(self):
        # What is left out, and why the build or the tests need it.
        cases = [
            ("qt6-websockets-dev", ["--no-programs"]),  # a package configuration Qt6HttpServer loads
            ("libarchive-dev", ["--no-programs"]),      # a library and header found by a find module
            ("xcompmgr", []),                           # a program the screenshot tests start
        ]
        for package, extra in cases:
            with self.subTest(package=package):
                result = self.run_check([p for p in listed() if p != package], *extra)
                self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
                self.assertIn(f"package {package} ", result.stderr)

    def test_a_dependency_of_a_listed_package_counts_as_listed(self):
        # qt6-base-dev-tools comes with qt6-base-dev (Depends), so leaving it out changes nothing.
        result = self.run_check([p for p in listed() if p != "qt6-base-dev-tools"], "--no-programs")
        self.assertEqual(result.returncode, 0, result.stderr)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
