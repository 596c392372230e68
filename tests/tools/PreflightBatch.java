// PDFBox Preflight's PDF/A-1b validation of every file named on the command
// line, in one JVM: "VALID <file>" or "INVALID <file>" and an indented line
// per error.
import java.io.File;
import org.apache.pdfbox.preflight.PreflightDocument;
import org.apache.pdfbox.preflight.ValidationResult;
import org.apache.pdfbox.preflight.parser.PreflightParser;

public class PreflightBatch {
    public static void main(String[] args) throws Exception {
        for (String name : args) {
            ValidationResult result;
            try {
                PreflightParser parser = new PreflightParser(new File(name));
                parser.parse();
                try (PreflightDocument doc = parser.getPreflightDocument()) {
                    doc.validate();
                    result = doc.getResult();
                }
            } catch (Exception e) {
                System.out.println("INVALID " + name);
                System.out.println("  exception: " + e);
                continue;
            }
            System.out.println((result.isValid() ? "VALID " : "INVALID ") + name);
            for (ValidationResult.ValidationError error : result.getErrorsList())
                System.out.println("  " + error.getErrorCode() + " " + error.getDetails());
        }
    }
}
