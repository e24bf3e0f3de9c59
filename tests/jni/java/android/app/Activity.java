// Test stand-in for the platform's activity class: just something to hand to PackageLister.
package android.app;

public class Activity {
    public final String name;

    public Activity(String name) {
        this.name = name;
    }
}
