// filled in by the colour science
