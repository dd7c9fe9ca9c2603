"""tavrin-cli end to end: JSON output, exit codes, saved files read by an independent reader."""
import json
import os
import plistlib
import subprocess
import tempfile
import unittest

CLI = os.environ["TAVRIN_CLI"]


def run(*args):
    done = subprocess.run([CLI, *args], capture_output=True, text=True, timeout=60)
    return done.returncode, done.stdout, done.stderr


def design(*args):
    code, out, err = run(*args)
    return code, json.loads(out) if out.strip() else None, err


class FilterCommand(unittest.TestCase):
    def test_hamming_low_pass_prints_the_16_bit_integers(self):
        code, result, _ = design("filter", "--type", "lowpass", "--taps", "25", "--window", "hamming",
                                 "--cutoff", "0.3", "--width", "16")
        self.assertEqual(code, 0)
        self.assertTrue(result["valid"])
        half = [246, -44, -516, -591, 492, 1985, 1384, -2399, -5716, -2128, 10585, 25872, 32767]
        self.assertEqual(result["integerCoefficients"], half + half[-2::-1])
        self.assertAlmostEqual(result["results"]["KEYFDR_3DB_LOW"], 0.329, places=3)

    def test_refusals_and_usage_mistakes(self):
        code, result, _ = design("filter", "--units", "khz", "--fs", "100", "--cutoff", "0.4")
        self.assertEqual(code, 1)
        self.assertEqual(result["note"], "VALID RANGE: fcutoff \u2265  0.500")
        self.assertFalse(result["valid"])
        for bad in (["filter", "--taps"], ["filter", "--window", "triangle"], ["filter", "--cutoff", "abc"],
                    ["nosuchcommand"], []):
            code, out, err = run(*bad)
            self.assertEqual(code, 2, bad)
            self.assertEqual(len(err.strip().splitlines()), 1, bad)
        code, result, _ = design("filter", "--cutoff", "nan")
        self.assertEqual(code, 1)
        self.assertTrue(result["note"].startswith("VALID RANGE: "))


class DesignFiles(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.library = self.dir.name

    def tearDown(self):
        self.dir.cleanup()

    def test_saved_design_is_a_keyed_archive_that_inspect_prints_bit_for_bit(self):
        code, result, _ = design("filter", "--units", "khz", "--fs", "48", "--cutoff", "6", "--taps", "25",
                                 "--window", "kaiser", "--param", "5", "--width", "12",
                                 "--save", "lp", "--library", self.library)
        self.assertEqual(code, 0)
        self.assertTrue(result["saved"])
        path = os.path.join(self.library, "filter", "lp.filt")
        with open(path, "rb") as f:
            archive = plistlib.load(f)
        self.assertEqual(archive["$archiver"], "NSKeyedArchiver")
        self.assertEqual(archive["$version"], 100000)
        objects = archive["$objects"]
        self.assertEqual(objects[0], "$null")
        root = objects[archive["$top"]["root"].data]
        root_class = objects[root["$class"].data]
        self.assertEqual(root_class["$classname"], "NSMutableArray")
        self.assertEqual(root_class["$classes"], ["NSMutableArray", "NSArray", "NSObject"])
        record = objects[root["NS.objects"][-1].data]
        self.assertEqual(objects[record["$class"].data]["$classes"], ["BKLFilter", "NSObject"])
        self.assertEqual(record["filterName"].data, 0)
        value = lambda key: objects[record[key].data]
        self.assertEqual(value("dfThetaCutoffFreqNormalized"), 0.25)
        self.assertEqual(value("unitsType"), 1)
        coefficients = [objects[u.data] for u in value("filterCoefficients")["NS.objects"]]
        self.assertEqual(coefficients, result["filterCoefficients"])

        code, out, _ = run("inspect", path)
        self.assertEqual(code, 0)
        printed = json.loads(out)[-1]
        self.assertEqual(printed["class"], "BKLFilter")
        for key, ref in record.items():
            if key == "$class":
                continue
            stored = objects[ref.data]
            if isinstance(stored, dict):
                stored = [objects[u.data] for u in stored["NS.objects"]]
            elif stored == "$null":
                stored = None
            self.assertEqual(printed["fields"][key], stored, key)

    def test_open_runs_the_saved_parameters(self):
        design("filter", "--type", "highpass", "--cutoff", "0.3", "--window", "hamming", "--save", "hp",
               "--library", self.library)
        code, reopened, _ = design("filter", "--open", "hp", "--library", self.library)
        self.assertEqual(code, 0)
        self.assertAlmostEqual(reopened["results"]["KEYFDR_3DB_LOW"], 0.271, places=3)
        code, missing, _ = design("filter", "--open", "nothere", "--library", self.library)
        self.assertEqual(code, 1)
        self.assertFalse(missing["valid"])

    def test_signal_saved_and_reopened(self):
        code, result, _ = design("signal", "--freq-units", "khz", "--fs", "300", "--function", "0",
                                 "--parm1", "1", "--parm2", "10", "--parm4", "0.5", "--save", "cos",
                                 "--library", self.library)
        self.assertEqual((code, result["saved"]), (0, True))
        with open(os.path.join(self.library, "signal", "cos.signal"), "rb") as f:
            archive = plistlib.load(f)
        objects = archive["$objects"]
        root = objects[archive["$top"]["root"].data]
        record = objects[root["NS.objects"][-1].data]
        samples = objects[record["sampledSignalArray"].data]["NS.objects"]
        self.assertEqual(len(samples), 16384)
        self.assertEqual(max(objects[u.data] for u in samples), result["max_amplitude"])
        code, reopened, _ = design("signal", "--open", "cos", "--library", self.library)
        self.assertEqual(code, 0)
        self.assertEqual(reopened["max_freq"], 10.0)
        self.assertNotEqual(reopened["max_amplitude"], result["max_amplitude"])

    def test_inspect_refuses_what_is_not_a_design(self):
        junk = os.path.join(self.library, "junk.filt")
        with open(junk, "wb") as f:
            f.write(b"bplist00 not really")
        code, out, err = run("inspect", junk)
        self.assertEqual(code, 1)
        self.assertEqual(out, "")
        self.assertIn("not a readable design file", err)


if __name__ == "__main__":
    unittest.main()
