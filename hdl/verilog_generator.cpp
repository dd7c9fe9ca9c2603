/*
 * Writes a fixed-point filter as the text of a Verilog module and of a testbench that checks it.
 * Each section of the module comes from one function, and moduleText joins them in pipeline order:
 * delay line, pre-adders, multipliers, adder tree, output stage. The sections meet only through
 * register names and indices: product p keeps its number from its H constant through its pre and
 * product registers, so they must all work from the same product list. The register stages written
 * have to add up to hdlLatency, because the valid bits and the testbench's timing check both count
 * on it.
 */
#include <algorithm>
#include <bit>
#include <cctype>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "hdl/hdl_design.h"

namespace tavrin {

namespace {

// The columns a generated line of a list stays within.
constexpr std::size_t kLineWidth = 100;

// Register i of a row of them: x_3, pre_0, sum_2_1.
std::string reg(const std::string& row, std::size_t i) {
    // Declarations and statements both build names here, so a register and its uses stay in step.
    // delayLine spells x_0 by hand and depends on this pattern.
    return row + "_" + std::to_string(i);
}

// The row of registers holding level l of the adder tree.
std::string levelName(std::size_t level) {
    // Level 0 is the multipliers' own row, so the adder tree can read level - 1 without a special
    // case, and a filter with a single product takes its sum straight from product_0.
    return level == 0 ? "product" : "sum_" + std::to_string(level);
}

// The declaration of `count` registers of a row, wrapped into lines of a readable length.
std::string declaration(const std::string& type, const std::string& row, std::size_t count) {
    // count must be at least 1, since the closing semicolon comes with the last name.
    std::string text = "    " + type + " ";
    std::size_t line = text.size();
    for (std::size_t i = 0; i < count; ++i) {
        const std::string name = reg(row, i) + (i + 1 < count ? "," : ";");
        // The 1 stands for the space before the name. At column 95 the name "x_9," still fits, as
        // 95 + 4 + 1 = 100; at column 96 it moves to a new line, which then stands at 8 + 4 = 12.
        if (line + name.size() + 1 > kLineWidth) {
            text += "\n        ";
            line = 8;
        } else if (i > 0) {
            text += ' ';
            ++line;
        }
        text += name;
        line += name.size();
    }
    return text + "\n";
}

// The module's opening comment.
std::string header(const HdlDesign& d) {
    // Only the start of each entry gets the comment mark, so an entry of hdlHeaderLines must not
    // contain a line break.
    std::string text;
    for (const std::string& line : hdlHeaderLines(d, "Verilog 2001")) text += "// " + line + "\n";
    return text;
}

// The widest coefficient's width.
int widestCoefficient(const std::vector<HdlProduct>& products) {
    // Starting from 2 sets a floor: narrower coefficients, or an empty list, still give a width of
    // 2. All the H constants share this one width, so it has to be the maximum.
    int width = 2;
    for (const HdlProduct& p : products) width = std::max(width, coefficientWidth(p.coefficient));
    return width;
}

// Writes the module's parameters and ports. The filter's widths become parameter defaults, whereas
// the coefficients, the output shift and the choice of rounding and overflow logic are fixed in
// the text when it is generated. An instance that overrides a width therefore changes the ranges
// but none of those choices.
std::string ports(const HdlDesign& d) {
    const FixedPointFilter& f = d.filter;
    std::ostringstream s;
    s << "module " << d.name << " #(\n"
      << "    // The widths the coefficients were designed for.\n"
      << "    parameter INPUT_WIDTH  = " << f.format.inputWidth << ",\n"
      << "    parameter OUTPUT_WIDTH = " << f.format.outputWidth << ",\n"
      << "    parameter ACC_WIDTH    = " << f.accumulatorWidth << "\n"
      << ") (\n"
      << "    input  wire                           clk,\n"
      << "    input  wire                           rst,\n"
      << "    input  wire                           in_valid,\n"
      << "    input  wire signed [INPUT_WIDTH-1:0]  in_sample,\n"
      << "    output wire                           out_valid,\n"
      << "    output reg  signed [OUTPUT_WIDTH-1:0] out_sample\n"
      << ");\n";
    return s.str();
}

// Declares every constant and register the later sections use, so it has to come before them. The
// first entry of sizes is the product row and each further entry is one adder level. With sizes of
// 5, 3, 2 and 1 there are 3 levels, declared as rows of 3, 2 and 1 registers, and 4 + 3 = 7
// register stages in all.
std::string declarations(const FixedPointFilter& f, const std::vector<HdlProduct>& products) {
    const std::vector<std::size_t> sizes = adderLevelSizes(products.size());
    const bool paired = f.symmetry != TapSymmetry::None;
    std::ostringstream s;
    // A paired filter's pre-adder needs one bit more than its inputs: with 16-bit samples, -32768
    // + -32768 = -65536 and 32767 - (-32768) = 65535 both need 17 bits.
    s << "    localparam COEFFICIENT_WIDTH = " << widestCoefficient(products) << ";\n"
      << "    // A pre-adder's width: " << (paired ? "two samples' sum" : "one sample") << ".\n"
      << "    localparam PRE_WIDTH         = INPUT_WIDTH" << (paired ? " + 1" : "") << ";\n"
      << "    // The accumulator's low bits the output drops.\n"
      << "    localparam OUTPUT_SHIFT      = " << f.outputShift << ";\n"
      << "    // Register stages: the delay line, the pre-adders, the multipliers, "
      << sizes.size() - 1 << " adder levels and the output.\n"
      << "    localparam LATENCY           = " << hdlLatency(f) << ";\n\n"
      << "    // The coefficient of each multiplier.\n";
    for (std::size_t p = 0; p < products.size(); ++p)
        s << "    localparam signed [COEFFICIENT_WIDTH-1:0] H" << p << " = "
          << products[p].coefficient << ";\n";
    s << "\n    // x_k: the sample taken k samples before the newest, x_0.\n"
      << declaration("reg signed [INPUT_WIDTH-1:0]", "x", f.taps.size())
      << "    // The pre-adders' sums, the products and the adder tree's levels.\n"
      << declaration("reg signed [PRE_WIDTH-1:0]", "pre", products.size())
      << declaration("reg signed [ACC_WIDTH-1:0]", "product", products.size());
    // Starts at 1 because level 0, the product row, is declared just above.
    for (std::size_t level = 1; level < sizes.size(); ++level)
        s << declaration("reg signed [ACC_WIDTH-1:0]", levelName(level), sizes[level]);
    s << "    // valid[k]: the valid bit beside the data of register stage k + 1.\n"
      << "    reg [LATENCY-1:0] valid;\n\n";
    return s.str();
}

// Writes the shift register that holds the last samples. Reset is tested first and so wins over
// in_valid. On a clock without a sample the row holds its values, so the stages behind it
// recompute the same result and only the valid bit marks it as a bubble.
std::string delayLine(std::size_t taps) {
    std::ostringstream s;
    s << "    // The delay line takes a sample on each clock with in_valid high.\n"
      << "    always @(posedge clk) begin\n"
      << "        if (rst) begin\n";
    for (std::size_t k = 0; k < taps; ++k)
        s << "            " << reg("x", k) << " <= {INPUT_WIDTH{1'b0}};\n";
    s << "        end else if (in_valid) begin\n"
      << "            x_0 <= in_sample;\n";
    // The assignments are non-blocking, so each register takes its neighbour's value from before
    // the clock edge and the order of the lines does not matter. With a single tap this loop
    // writes nothing.
    for (std::size_t k = 1; k < taps; ++k)
        s << "            " << reg("x", k) << " <= " << reg("x", k - 1) << ";\n";
    s << "        end\n"
      << "    end\n\n";
    return s.str();
}

// Writes one register for each product, holding the sample or the pair of samples its coefficient
// multiplies. For an antisymmetric filter the order matters: it forms late minus early, which is
// right only if the product's coefficient is the tap at index late, the early tap being its
// negative.
std::string preAdders(const FixedPointFilter& f, const std::vector<HdlProduct>& products) {
    const char* op = f.symmetry == TapSymmetry::Antisymmetric ? " - " : " + ";
    const bool paired = f.symmetry != TapSymmetry::None;
    std::ostringstream s;
    s << "    // The pre-adders: the samples that meet one coefficient, "
      << (f.symmetry == TapSymmetry::None ? "each alone" : "paired about the centre") << ".\n"
      << "    always @(posedge clk) begin\n";
    for (std::size_t p = 0; p < products.size(); ++p) {
        const HdlProduct& q = products[p];
        const std::string late = reg("x", q.late);
        s << "        " << reg("pre", p) << " <= ";
        // Equal indices mean a sample without a partner. In a paired filter it still has to fill
        // PRE_WIDTH, so its sign bit is repeated once; otherwise PRE_WIDTH equals INPUT_WIDTH and
        // it is copied as it is.
        if (q.early != q.late)
            s << late << op << reg("x", q.early) << ";\n";
        else if (paired)  // the centre, sign-extended
            s << "{" << late << "[INPUT_WIDTH-1], " << late << "};\n";
        else
            s << late << ";\n";
    }
    s << "    end\n\n";
    return s.str();
}

// Writes one registered multiplication for each product. Both operands are declared signed, so
// Verilog sign-extends them to the width of the ACC_WIDTH target before multiplying. If either
// became unsigned, the whole expression would, and negative values would be zero-extended.
std::string multipliers(const std::vector<HdlProduct>& products) {
    std::ostringstream s;
    s << "    // The multipliers by the constant coefficients.\n"
      << "    always @(posedge clk) begin\n";
    for (std::size_t p = 0; p < products.size(); ++p)
        s << "        " << reg("product", p) << " <= " << reg("pre", p) << " * H" << p << ";\n";
    s << "    end\n\n";
    return s.str();
}

// The adder tree, a registered level at a time: pairs added, an odd one out carried along.
std::string adderTree(std::size_t products) {
    const std::vector<std::size_t> sizes = adderLevelSizes(products);
    // One product leaves nothing to add, and an always block without statements would be left
    // over. The output stage then reads product_0.
    if (sizes.size() == 1) return "";
    std::ostringstream s;
    s << "    // The adder tree, at the accumulator width: every partial sum fits.\n"
      << "    always @(posedge clk) begin\n";
    for (std::size_t level = 1; level < sizes.size(); ++level) {
        const std::string in = levelName(level - 1);
        const std::string out = levelName(level);
        for (std::size_t i = 0; i < sizes[level]; ++i) {
            s << "        " << reg(out, i) << " <= " << reg(in, 2 * i);
            // With 5 products, level 1 holds 0+1, 2+3 and 4 alone. The lone value still passes
            // through a register, so it reaches the next level on the same clock as the sums
            // beside it.
            if (2 * i + 1 < sizes[level - 1]) s << " + " << reg(in, 2 * i + 1);
            s << ";\n";
        }
    }
    s << "    end\n\n";
    return s.str();
}

// The wire `rounded`: the sum shifted right by OUTPUT_SHIFT with the rounding rule, on one bit
// more than the accumulator so that rounding up cannot overflow.
std::string roundingWires(const FixedPointFilter& f, std::size_t products) {
    // The last level holds a single register, index 0, which is the complete sum.
    const std::size_t levels = adderLevelSizes(products).size() - 1;
    std::ostringstream s;
    const std::string sum = reg(levelName(levels), 0);
    s << "    // The sum, sign-extended by a bit.\n"
      << "    wire signed [ACC_WIDTH:0] total = {" << sum << "[ACC_WIDTH-1], " << sum << "};\n"
      << "    // Its bits from OUTPUT_SHIFT up: rounded towards minus infinity.\n"
      << "    wire signed [ACC_WIDTH:0] shifted = total >>> OUTPUT_SHIFT;\n";
    // A shift of 0 drops no bits, and total[OUTPUT_SHIFT-1] would then select bit -1, so this case
    // must leave before the rounding wires are written.
    if (f.outputShift == 0 || f.format.rounding == Rounding::Truncate) {
        s << "    wire signed [ACC_WIDTH:0] rounded = shifted;\n";
        return s.str();
    }
    // With a shift of 2, a total of 6 stands for 1.5 and 10 for 2.5. Half up gives 2 and 3. The
    // other rule gives 2 for both: bit 2 of 6 is set, so 1 is odd and rounds up, while bit 2 of 10
    // is clear and no lower bit is set. With a shift of 1 there are no bits below the half, so
    // that term is left out.
    if (f.format.rounding == Rounding::HalfUp)
        s << "    // A half or more rounds up.\n"
          << "    wire round_up = total[OUTPUT_SHIFT-1];\n";
    else
        s << "    // More than a half rounds up; a half rounds up only from an odd value.\n"
          << "    wire round_up = total[OUTPUT_SHIFT-1] & (total[OUTPUT_SHIFT]"
          << (f.outputShift == 1 ? "" : " | (|total[OUTPUT_SHIFT-2:0])") << ");\n";
    // A concatenation is unsigned in Verilog, which makes this whole addition unsigned. That is
    // harmless as both sides are ACC_WIDTH + 1 bits wide, but it is why the shift has a wire of
    // its own: inside this expression >>> would fill with zeros instead of the sign.
    s << "    wire signed [ACC_WIDTH:0] rounded = shifted + {{ACC_WIDTH{1'b0}}, round_up};\n";
    return s.str();
}

// The output register: the rounded sum brought into the output width, and the valid bits.
std::string outputStage(const FixedPointFilter& f, std::size_t products) {
    std::ostringstream s;
    s << "    // The output stage: the shift, its rounding and the overflow rule.\n"
      << roundingWires(f, products);
    std::string value = "rounded";
    // For 8 output bits, 130 has bit 7 set and the bits above it clear, so it does not fit and
    // limit becomes 0 followed by seven ones, 127. For -130 the sign is 1 and limit is -128. The
    // selects need OUTPUT_WIDTH - 1 to be no more than ACC_WIDTH. When neither branch is taken,
    // the assignment itself fits rounded to the output's width.
    if (outputBounded(f) && f.format.overflow == Overflow::Saturate) {
        s << "    // Whether it fits: its bits from the output's sign up all alike.\n"
          << "    wire fits = (&rounded[ACC_WIDTH:OUTPUT_WIDTH-1]) | ~(|rounded[ACC_WIDTH:OUTPUT_WIDTH-1]);\n"
          << "    // The nearest representable value: the most negative or the most positive.\n"
          << "    wire [OUTPUT_WIDTH-1:0] limit = {rounded[ACC_WIDTH], {(OUTPUT_WIDTH-1){~rounded[ACC_WIDTH]}}};\n";
        value = "fits ? rounded[OUTPUT_WIDTH-1:0] : limit";
    } else if (outputBounded(f)) {
        s << "    // Its low bits, as two's complement.\n";
        value = "rounded[OUTPUT_WIDTH-1:0]";
    }
    // Reset clears the valid bits but not out_sample or the arithmetic registers; whatever they
    // still hold comes out with out_valid low. The slice up to LATENCY-2 needs a latency of at
    // least 2, and the fixed stages alone make 4.
    s << "\n    always @(posedge clk) begin\n"
      << "        out_sample <= " << value << ";\n"
      << "    end\n\n"
      << "    // The valid bits beside the data.\n"
      << "    always @(posedge clk) begin\n"
      << "        if (rst) valid <= {LATENCY{1'b0}};\n"
      << "        else valid <= {valid[LATENCY-2:0], in_valid};\n"
      << "    end\n\n"
      << "    assign out_valid = valid[LATENCY-1];\n";
    return s.str();
}

// Joins the sections into the module. The product list is fetched once and handed to each section,
// so that index p means the same product in all of them.
std::string moduleText(const HdlDesign& d) {
    const std::vector<HdlProduct> products = hdlProductList(d.filter);
    return header(d) + "`timescale 1ns / 1ps\n\n" + ports(d) +
           declarations(d.filter, products) + delayLine(d.filter.taps.size()) + preAdders(d.filter, products) +
           multipliers(products) + adderTree(products.size()) +
           outputStage(d.filter, products.size()) + "endmodule\n";
}

// The localparam holding the number of samples of a stimulus.
std::string samplesName(const HdlStimulus& stimulus) {
    // A name such as "step-up" becomes STEP_UP_SAMPLES. Names that differ only in case or
    // punctuation become the same localparam, so stimulus names must stay distinct after this
    // mapping, and must not start with a digit.
    std::string name;
    // The casts to unsigned char are needed because the character functions are undefined for
    // negative values other than EOF.
    for (const char c : stimulus.name)
        name += std::isalnum(static_cast<unsigned char>(c))
                    ? static_cast<char>(std::toupper(static_cast<unsigned char>(c)))
                    : '_';
    return name + "_SAMPLES";
}

// The testbench's task that runs one stimulus, up to its end.
constexpr const char* kBenchRun = R"(    // After a reset, feeds samples[0:count-1] with in_valid low every 5th clock, checks each
    // output against expected[] and the latency, and writes it to the file outputs. Inputs
    // change and outputs are read on the falling edge, half a clock from the design's edge.
    task run(input integer count);
        integer fed, seen, clock;
        begin
            rst = 1'b1;
            in_valid = 1'b0;
            repeat (RESET_CLOCKS) @(negedge clk);
            rst = 1'b0;
            fed = 0;
            seen = 0;
            clock = 0;
            // Until every sample is in and the last output is past due.
            while (fed < count || clock <= fed_at[count-1] + LATENCY + 1) begin
                // What the design registered on the rising edge before.
                if (out_valid) begin
                    $fdisplay(outputs, "%h", out_sample);
                    if (seen == count) begin
                        mismatches = mismatches + 1;
                        if (mismatches <= SHOWN) $display("%0s: an output past the last", stimulus);
                    end else if (out_sample !== expected[seen]) begin
                        mismatches = mismatches + 1;
                        if (mismatches <= SHOWN)
                            $display("%0s output %0d: %h, expected %h", stimulus, seen, out_sample,
                                     expected[seen]);
                    end else if (clock != fed_at[seen] + LATENCY) begin
                        mismatches = mismatches + 1;
                        if (mismatches <= SHOWN)
                            $display("%0s output %0d after %0d clocks", stimulus, seen,
                                     clock - fed_at[seen]);
                    end
                    if (seen < count) seen = seen + 1;
                end
                in_valid = 1'b0;
                if (fed < count && clock % 5 != 4) begin
                    in_sample = samples[fed];
                    in_valid = 1'b1;
                    fed_at[fed] = clock;
                    fed = fed + 1;
                end
                @(negedge clk);
                clock = clock + 1;
            end
            while (seen < count) begin
                mismatches = mismatches + 1;
                if (mismatches <= SHOWN) $display("%0s output %0d: missing", stimulus, seen);
                seen = seen + 1;
            end
        end
    endtask

)";

// Writes the testbench with one block of statements for each stimulus. Samples are presented on
// clocks 0 to 3, 5 to 8 and so on, so sample 4 goes in on clock 5, and with a latency of 7 its
// output is due on clock 12.
std::string testbenchText(const HdlDesign& d) {
    const FixedPointFilter& f = d.filter;
    // Both maxima start at 1 so that the memories and the name register have a valid range even
    // without stimuli.
    std::size_t most = 1;
    std::size_t longestName = 1;
    for (const HdlStimulus& stimulus : d.stimuli) {
        most = std::max(most, stimulus.samples.size());
        longestName = std::max(longestName, stimulus.name.size());
    }
    std::ostringstream s;
    s << "// " << d.name << "_tb: the self-checking testbench of " << d.name << ".\n"
      << "// Each stimulus in turn, after a reset: the samples of stimulus_<name>.hex with\n"
      << "// in_valid low every 5th clock; every output compared with expected_<name>.hex and\n"
      << "// its latency with " << hdlLatency(f) << " clocks, and written to output_<name>.hex. "
      << "The last line\n// says PASS or FAIL <n> mismatches. Run it in the folder of the files.\n"
      << "`timescale 1ns / 1ps\n\n"
      << "module " << d.name << "_tb;\n"
      << "    localparam INPUT_WIDTH  = " << f.format.inputWidth << ";\n"
      << "    localparam OUTPUT_WIDTH = " << f.format.outputWidth << ";\n"
      << "    localparam ACC_WIDTH    = " << f.accumulatorWidth << ";\n"
      << "    // Clocks from presenting a sample to its output being presented.\n"
      << "    localparam LATENCY      = " << hdlLatency(f) << ";\n"
      << "    localparam RESET_CLOCKS = 2;\n"
      << "    // Mismatches told on a line each before the count.\n"
      << "    localparam SHOWN        = 10;\n"
      << "    // The samples of each stimulus, and of the longest.\n";
    for (const HdlStimulus& stimulus : d.stimuli)
        s << "    localparam " << samplesName(stimulus) << " = " << stimulus.samples.size()
          << ";\n";
    s << "    localparam MOST_SAMPLES = " << most << ";\n\n"
      << "    reg clk = 1'b0;\n"
      << "    reg rst = 1'b1;\n"
      << "    reg in_valid = 1'b0;\n"
      << "    reg signed [INPUT_WIDTH-1:0] in_sample = {INPUT_WIDTH{1'b0}};\n"
      << "    wire out_valid;\n"
      << "    wire signed [OUTPUT_WIDTH-1:0] out_sample;\n\n"
      << "    // The stimulus running: its name, samples, expected outputs and the clocks its\n"
      << "    // samples were presented on; the file its outputs go to.\n"
      << "    reg [8*" << longestName << "-1:0] stimulus;\n"
      << "    reg [INPUT_WIDTH-1:0] samples [0:MOST_SAMPLES-1];\n"
      << "    reg [OUTPUT_WIDTH-1:0] expected [0:MOST_SAMPLES-1];\n"
      << "    integer fed_at [0:MOST_SAMPLES-1];\n"
      << "    integer outputs;\n"
      << "    integer mismatches = 0;\n\n"
      << "    initial forever #5 clk = ~clk;\n\n"
      << "    " << d.name << " #(.INPUT_WIDTH(INPUT_WIDTH), .OUTPUT_WIDTH(OUTPUT_WIDTH), "
      << ".ACC_WIDTH(ACC_WIDTH)) dut (\n"
      << "        .clk(clk), .rst(rst), .in_valid(in_valid), .in_sample(in_sample),\n"
      << "        .out_valid(out_valid), .out_sample(out_sample));\n\n"
      << kBenchRun << "    initial begin\n";
    // The task run takes only the count; it finds the name, samples, expected outputs and output
    // file in module variables, so these must be set before the call. Values left in the memories
    // by a longer stimulus do no harm, as run reads only below count. Each stimulus needs at least
    // one sample, because run looks up fed_at[count-1].
    for (const HdlStimulus& stimulus : d.stimuli) {
        const std::string count = samplesName(stimulus);
        s << "        stimulus = \"" << stimulus.name << "\";\n"
          << "        $readmemh(\"stimulus_" << stimulus.name << ".hex\", samples, 0, " << count
          << " - 1);\n"
          << "        $readmemh(\"expected_" << stimulus.name << ".hex\", expected, 0, " << count
          << " - 1);\n"
          << "        outputs = $fopen(\"output_" << stimulus.name << ".hex\", \"w\");\n"
          << "        run(" << count << ");\n"
          << "        $fclose(outputs);\n";
    }
    // The mismatch count runs on across all stimuli, so this is one verdict for the whole bench.
    s << "        if (mismatches == 0) $display(\"PASS\");\n"
      << "        else $display(\"FAIL %0d mismatches\", mismatches);\n"
      << "        $finish;\n"
      << "    end\n"
      << "endmodule\n";
    return s.str();
}

}  // namespace

// Returns module text, testbench text and their two file names, in the order of HdlSources's
// members. The design's name also serves as the module name, so it has to be a valid Verilog
// identifier.
HdlSources verilogSources(const HdlDesign& design) {
    return {moduleText(design), testbenchText(design), design.name + ".v",
            design.name + "_tb.v"};
}

}  // namespace tavrin
